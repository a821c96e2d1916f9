#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <stdexcept>

#include "platform/cancel_token.h"
#include "platform/json.h"

class QNetworkAccessManager;

namespace torvane {

// What went wrong with a request that got no usable answer. Carries no URL and no
// QNetworkReply::errorString(): URLs hold passwords and API keys.
struct HttpError {
  enum class Kind {
    invalidUrl,      // not an absolute http/https URL
    connect,         // refused, host not found, unreachable
    connectTimeout,  // no connection within the connect time-out
    sendTimeout,     // request not sent within the send time-out
    receiveTimeout,  // no (further) bytes within the receive time-out
    requestTimeout,  // the whole request took longer than its limit
    tls,             // certificate or handshake failure
    cancelled,       // CancelToken fired or the client was closed; `reason` holds its text
    tooLarge,        // body exceeded maxBytes
    network,         // connection dropped mid-way, protocol error, other failures
  };
  Kind kind = Kind::network;
  int status = 0;  // HTTP status when one was received, else 0
  QString reason;  // cancel reason, or a short URL-free description
};

const char* httpErrorKindName(HttpError::Kind kind);

// Thrown by HttpClient for failures without a usable answer. what() is URL-free.
class HttpException : public std::runtime_error {
 public:
  explicit HttpException(HttpError error);
  const HttpError& error() const { return error_; }

 private:
  HttpError error_;
};

struct HttpRequest {
  QUrl url;                              // http or https; its own query is kept
  QList<QPair<QString, QString>> query;  // appended; each value percent-encoded
  QList<QPair<QByteArray, QByteArray>> headers;
  std::optional<int> connectTimeoutMs;  // overrides the client's
  std::optional<int> sendTimeoutMs;
  std::optional<int> receiveTimeoutMs;
  std::optional<int> totalTimeoutMs;    // the whole request, answer included; none: no limit
  std::optional<bool> followRedirects;  // overrides the client's
  std::optional<qint64> maxBytes;       // overrides the client's
  CancelToken cancel;
};

struct HttpResponse {
  int status = 0;
  QByteArray body;
  QByteArray contentType;
  QList<QPair<QByteArray, QByteArray>> headers;

  bool ok() const { return status >= 200 && status < 300; }
  bool isJsonContentType() const;
  QString text() const;  // body as UTF-8
  // The body decoded by the charset the content type names: UTF-8 strictly, US-ASCII strictly,
  // any other name as ISO-8859-1. With no charset named, UTF-8 when the bytes are valid UTF-8,
  // else ISO-8859-1. Empty optional when the bytes do not fit the named charset.
  std::optional<QString> decodedText() const;
  std::optional<Json> json() const;                 // body parsed as JSON; empty optional when malformed
  QByteArray header(const QByteArray& name) const;  // case-insensitive, empty when absent
};

struct HttpClientOptions {
  int connectTimeoutMs = 15000;
  int sendTimeoutMs = 15000;
  int receiveTimeoutMs = 30000;
  bool followRedirects = true;
  qint64 maxBytes = 512LL * 1024 * 1024;
};

// GET over one long-lived QNetworkAccessManager per thread. Any HTTP status is an answer
// (returned as a value); failures without an answer throw HttpException.
//
// close() aborts every request of the client still running (each fails as `cancelled` with the
// reason) and refuses later ones the same way. Copies of a client share that state.
class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});

  void close(const QString& reason = QStringLiteral("HTTP client closed"));
  bool isClosed() const { return closed_.isCancelled(); }

  QCoro::Task<HttpResponse> get(HttpRequest request) const;

  // Streams the body: `onChunk` receives each chunk as it arrives and returns false to stop
  // reading (the reply is then aborted and the call returns normally). The response's body
  // stays empty.
  QCoro::Task<HttpResponse> getStream(HttpRequest request,
                                      std::function<bool(const QByteArray& chunk)> onChunk) const;

  // The URL with the query appended, each value percent-encoded (QUrl::toPercentEncoding).
  static QUrl buildUrl(const QUrl& base, const QList<QPair<QString, QString>>& query);

  const HttpClientOptions& options() const { return options_; }

  // The manager of the calling thread (created on first use, kept for the thread's life).
  static QNetworkAccessManager& threadManager();
  // Aborts every request in flight on the calling thread (shutdown): each ends as a failure.
  static void abortThreadRequests();
  // Deletes the calling thread's manager now, while the application still runs (the next request
  // makes a new one). Its own worker thread is joined here rather than during the application's
  // teardown, where what it still held was lost.
  static void closeThreadManager();

 private:
  HttpClientOptions options_;
  CancelToken closed_;
};

}  // namespace torvane

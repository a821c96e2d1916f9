#include "platform/http_client.h"

#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace torvane {

const char* httpErrorKindName(HttpError::Kind kind) {
  switch (kind) {
    case HttpError::Kind::invalidUrl:
      return "invalidUrl";
    case HttpError::Kind::connect:
      return "connect";
    case HttpError::Kind::connectTimeout:
      return "connectTimeout";
    case HttpError::Kind::sendTimeout:
      return "sendTimeout";
    case HttpError::Kind::receiveTimeout:
      return "receiveTimeout";
    case HttpError::Kind::requestTimeout:
      return "requestTimeout";
    case HttpError::Kind::tls:
      return "tls";
    case HttpError::Kind::cancelled:
      return "cancelled";
    case HttpError::Kind::tooLarge:
      return "tooLarge";
    case HttpError::Kind::network:
      return "network";
  }
  return "network";
}

namespace {

std::string describe(const HttpError& error) {
  std::string text = "HTTP request failed: ";
  text += httpErrorKindName(error.kind);
  if (error.status > 0) text += " (status " + std::to_string(error.status) + ")";
  if (!error.reason.isEmpty()) text += ": " + error.reason.toStdString();
  return text;
}

HttpError makeError(HttpError::Kind kind, QString reason = {}, int status = 0) {
  HttpError error;
  error.kind = kind;
  error.reason = std::move(reason);
  error.status = status;
  return error;
}

bool isFetchableUrl(const QUrl& url) {
  if (!url.isValid() || url.isRelative() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

constexpr qint64 kReadStepBytes = 256 * 1024;
constexpr qint64 kReservedBodyBytes = 64 * 1024 * 1024;

// Errors for which Qt still hands over a complete HTTP answer (4xx/5xx bodies).
bool isHttpStatusError(QNetworkReply::NetworkError error) {
  const int code = static_cast<int>(error);
  return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

// Everything one exchange needs while the coroutine waits on the reply: timers, the cancel
// hook, the body buffer and the first failure. Lives on the heap and is released with
// deleteLater, because the reply's signals (and so the coroutine's resumption) may run
// inside its own slots.
class Exchange : public QObject {
 public:
  struct Settings {
    int connectTimeoutMs;
    int sendTimeoutMs;
    int receiveTimeoutMs;
    std::optional<int> totalTimeoutMs;
    qint64 maxBytes;
  };

  Exchange(Settings settings, std::function<bool(const QByteArray&)> onChunk)
      : settings_(settings), onChunk_(std::move(onChunk)) {
    for (QTimer* timer : {&connectTimer_, &sendTimer_, &receiveTimer_, &totalTimer_}) {
      timer->setParent(this);
      timer->setSingleShot(true);
    }
    connectTimer_.setInterval(std::max(0, settings_.connectTimeoutMs));
    sendTimer_.setInterval(std::max(0, settings_.sendTimeoutMs));
    receiveTimer_.setInterval(std::max(0, settings_.receiveTimeoutMs));
    connect(&connectTimer_, &QTimer::timeout, this, [this] {
      fail(makeError(HttpError::Kind::connectTimeout, QStringLiteral("no connection in time")));
    });
    connect(&sendTimer_, &QTimer::timeout, this, [this] {
      fail(makeError(HttpError::Kind::sendTimeout, QStringLiteral("request not sent in time")));
    });
    connect(&receiveTimer_, &QTimer::timeout, this,
            [this] { fail(makeError(HttpError::Kind::receiveTimeout, QStringLiteral("no data in time"))); });
    connect(&totalTimer_, &QTimer::timeout, this, [this] {
      fail(makeError(HttpError::Kind::requestTimeout, QStringLiteral("request not done in time"), status()));
    });
  }

  void attach(QNetworkReply* reply, const CancelToken& cancel, const CancelToken& closed) {
    reply_ = reply;
    if (settings_.totalTimeoutMs) totalTimer_.start(std::max(0, *settings_.totalTimeoutMs));
    // The connect deadline runs until the request is on the wire; Qt reports no separate
    // "connected" moment. The send deadline only matters while a request body is uploaded.
    connectTimer_.start();
    connect(reply, &QNetworkReply::requestSent, this, [this] { beginReceiving(); });
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
      if (total > 0 && sent < total)
        sendTimer_.start();
      else
        sendTimer_.stop();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
      beginReceiving();
      checkAnnouncedLength();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
      beginReceiving();
      readAvailable();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this] {
      if (!failure_ && !stopped_) receiveTimer_.start();
    });
    // Dies with this object, so a late cancel never reaches a finished exchange.
    cancelConnection_ = cancel.onCancel(this, [this](const QString& reason) {
      fail(makeError(HttpError::Kind::cancelled, reason, status()));
    });
    closeConnection_ = closed.onCancel(this, [this](const QString& reason) {
      fail(makeError(HttpError::Kind::cancelled, reason, status()));
    });
  }

  // Called once the reply has finished: stops every timer and hook, and drains the rest.
  void settle() {
    if (!failure_ && !stopped_ && reply_) readAvailable();
    connectTimer_.stop();
    sendTimer_.stop();
    receiveTimer_.stop();
    totalTimer_.stop();
    QObject::disconnect(cancelConnection_);
    QObject::disconnect(closeConnection_);
    if (reply_) reply_->disconnect(this);
  }

  int status() const {
    return reply_ ? reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
  }

  const std::optional<HttpError>& failure() const { return failure_; }
  std::exception_ptr callbackException() const { return callbackException_; }
  bool stopped() const { return stopped_; }
  bool sawRequestSent() const { return receiving_; }
  QByteArray takeBody() { return std::move(body_); }

 private:
  void beginReceiving() {
    if (failure_ || stopped_) return;
    connectTimer_.stop();
    receiving_ = true;
    receiveTimer_.start();
  }

  void checkAnnouncedLength() {
    if (failure_ || stopped_ || !reply_) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > settings_.maxBytes) {
      fail(makeError(HttpError::Kind::tooLarge, QStringLiteral("answer larger than allowed"), status()));
    } else if (length.isValid() && !onChunk_ && body_.isEmpty()) {
      // Room for the announced body, so that it is not copied as it grows; only up to a bound,
      // since the length is the server's word.
      body_.reserve(qsizetype(std::clamp<qint64>(length.toLongLong(), 0, kReservedBodyBytes)));
    }
  }

  void readAvailable() {
    if (failure_ || stopped_ || !reply_) return;
    const qint64 available = reply_->bytesAvailable();
    if (available <= 0) return;
    received_ += available;
    if (received_ > settings_.maxBytes) {
      fail(makeError(HttpError::Kind::tooLarge, QStringLiteral("answer larger than allowed"), status()));
      return;
    }
    if (!onChunk_) {
      // Straight onto the end of the body: a chunk of its own copied into the body cost the UI
      // thread tens of milliseconds on an answer of a few megabytes.
      const qsizetype at = body_.size();
      body_.resize(at + available);
      body_.resize(at + std::max<qint64>(0, reply_->read(body_.data() + at, available)));
      return;
    }
    const QByteArray chunk = reply_->read(available);
    bool more = false;
    try {
      more = onChunk_(chunk);
    } catch (...) {
      callbackException_ = std::current_exception();
    }
    if (callbackException_ || !more) stop();
  }

  void stop() {
    stopped_ = true;
    abortReply();
  }

  void fail(HttpError error) {
    if (failure_ || stopped_) return;
    failure_ = std::move(error);
    abortReply();
  }

  // abort() emits finished synchronously, which resumes the waiting coroutine right here;
  // nothing of this object is touched afterwards (it is only deleted later).
  void abortReply() {
    connectTimer_.stop();
    sendTimer_.stop();
    receiveTimer_.stop();
    totalTimer_.stop();
    if (reply_ && reply_->isRunning()) reply_->abort();
  }

  Settings settings_;
  std::function<bool(const QByteArray&)> onChunk_;
  QPointer<QNetworkReply> reply_;
  QTimer connectTimer_;
  QTimer sendTimer_;
  QTimer receiveTimer_;
  QTimer totalTimer_;
  QMetaObject::Connection cancelConnection_;
  QMetaObject::Connection closeConnection_;
  QByteArray body_;
  qint64 received_ = 0;
  bool receiving_ = false;
  bool stopped_ = false;
  std::optional<HttpError> failure_;
  std::exception_ptr callbackException_;
};

// Owns the reply and the exchange for the coroutine frame; releases both with deleteLater and
// cuts every connection first, so a reply torn down early can never resume a dead frame.
struct ExchangeGuard {
  QPointer<Exchange> exchange;
  QPointer<QNetworkReply> reply;
  ~ExchangeGuard() {
    if (reply) {
      reply->disconnect();
      if (reply->isRunning()) reply->abort();
      reply->deleteLater();
    }
    if (exchange) {
      exchange->disconnect();
      exchange->deleteLater();
    }
  }
};

HttpError::Kind kindForNetworkError(QNetworkReply::NetworkError error, bool requestSent) {
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
      return requestSent ? HttpError::Kind::network : HttpError::Kind::connect;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
      return requestSent ? HttpError::Kind::receiveTimeout : HttpError::Kind::connectTimeout;
    case QNetworkReply::SslHandshakeFailedError:
      return HttpError::Kind::tls;
    default:
      return HttpError::Kind::network;
  }
}

QString reasonForNetworkError(QNetworkReply::NetworkError error) {
  // Our own words: errorString() carries the URL.
  switch (error) {
    case QNetworkReply::ConnectionRefusedError:
      return QStringLiteral("connection refused");
    case QNetworkReply::RemoteHostClosedError:
      return QStringLiteral("connection closed by the server");
    case QNetworkReply::HostNotFoundError:
      return QStringLiteral("host not found");
    case QNetworkReply::TimeoutError:
      return QStringLiteral("timed out");
    case QNetworkReply::SslHandshakeFailedError:
      return QStringLiteral("TLS handshake failed");
    case QNetworkReply::TooManyRedirectsError:
      return QStringLiteral("too many redirects");
    case QNetworkReply::InsecureRedirectError:
      return QStringLiteral("insecure redirect refused");
    case QNetworkReply::ProtocolFailure:
      return QStringLiteral("protocol failure");
    default:
      return QStringLiteral("network error %1").arg(static_cast<int>(error));
  }
}

QCoro::Task<HttpResponse> runRequest(HttpClientOptions options, CancelToken closed, HttpRequest request,
                                     std::function<bool(const QByteArray&)> onChunk) {
  if (!isFetchableUrl(request.url)) {
    throw HttpException(
        makeError(HttpError::Kind::invalidUrl, QStringLiteral("not an absolute http(s) URL")));
  }
  if (request.cancel.isCancelled()) {
    throw HttpException(makeError(HttpError::Kind::cancelled, request.cancel.reason()));
  }
  if (closed.isCancelled()) throw HttpException(makeError(HttpError::Kind::cancelled, closed.reason()));
  const QUrl url = HttpClient::buildUrl(request.url, request.query);
  if (!isFetchableUrl(url)) {
    throw HttpException(
        makeError(HttpError::Kind::invalidUrl, QStringLiteral("not an absolute http(s) URL")));
  }

  QNetworkRequest qrequest(url);
  for (const auto& [name, value] : request.headers) qrequest.setRawHeader(name, value);
  const bool follow = request.followRedirects.value_or(options.followRedirects);
  qrequest.setAttribute(
      QNetworkRequest::RedirectPolicyAttribute,
      follow ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);

  const Exchange::Settings settings{request.connectTimeoutMs.value_or(options.connectTimeoutMs),
                                    request.sendTimeoutMs.value_or(options.sendTimeoutMs),
                                    request.receiveTimeoutMs.value_or(options.receiveTimeoutMs),
                                    request.totalTimeoutMs, request.maxBytes.value_or(options.maxBytes)};

  ExchangeGuard guard;
  guard.exchange = new Exchange(settings, std::move(onChunk));
  guard.reply = HttpClient::threadManager().get(qrequest);
  QNetworkReply* reply = guard.reply;
  // Qt reads a reply's socket on this thread, as much as has arrived at once: a few megabytes
  // from a fast server held the UI thread for tens of milliseconds. In steps of this size the
  // answer arrives over many short events; every step is taken out by readyRead.
  reply->setReadBufferSize(kReadStepBytes);
  Exchange* exchange = guard.exchange;
  exchange->attach(reply, request.cancel, closed);

  co_await reply;

  exchange->settle();
  if (auto exception = exchange->callbackException()) std::rethrow_exception(exception);
  if (const auto& failure = exchange->failure()) throw HttpException(*failure);

  HttpResponse response;
  response.status = exchange->status();
  const QNetworkReply::NetworkError error = reply->error();
  const bool answered = error == QNetworkReply::NoError || (response.status > 0 && isHttpStatusError(error));
  if (!exchange->stopped() && (!answered || response.status == 0)) {
    HttpError failure = makeError(kindForNetworkError(error, exchange->sawRequestSent()),
                                  reasonForNetworkError(error), response.status);
    throw HttpException(failure);
  }
  for (const auto& [name, value] : reply->rawHeaderPairs()) response.headers.append({name, value});
  response.contentType = reply->rawHeader("Content-Type");
  response.body = exchange->takeBody();
  co_return response;
}

}  // namespace

HttpException::HttpException(HttpError error)
    : std::runtime_error(describe(error)), error_(std::move(error)) {}

bool HttpResponse::isJsonContentType() const {
  const QByteArray type = contentType.split(';').first().trimmed().toLower();
  return type == "application/json" || type.endsWith("+json") || type == "text/json";
}

QString HttpResponse::text() const {
  return QString::fromUtf8(body);
}

std::optional<QString> HttpResponse::decodedText() const {
  QByteArray charset;
  for (const QByteArray& part : contentType.split(';')) {
    const QByteArray item = part.trimmed();
    if (item.toLower().startsWith("charset=")) {
      charset = item.mid(8).trimmed().toLower();
      if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
        charset = charset.mid(1, charset.size() - 2);
    }
  }
  const auto strictUtf8 = [this]() -> std::optional<QString> {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError()) return std::nullopt;
    return text;
  };
  if (charset == "utf-8" || charset == "utf8") return strictUtf8();
  if (charset == "us-ascii" || charset == "ascii") {
    for (const char byte : body) {
      if (static_cast<unsigned char>(byte) >= 0x80) return std::nullopt;
    }
    return QString::fromLatin1(body);
  }
  if (charset.isEmpty()) {
    if (auto text = strictUtf8()) return text;
  }
  return QString::fromLatin1(body);
}

std::optional<Json> HttpResponse::json() const {
  QByteArray utf8 = body;
  if (utf8.startsWith("\xEF\xBB\xBF")) utf8.remove(0, 3);  // a BOM is not JSON
  return parseJson(utf8);
}

QByteArray HttpResponse::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers) {
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  }
  return {};
}

HttpClient::HttpClient(HttpClientOptions options) : options_(options) {}

void HttpClient::close(const QString& reason) {
  if (!closed_.isCancelled()) closed_.cancel(reason);
}

QCoro::Task<HttpResponse> HttpClient::get(HttpRequest request) const {
  return runRequest(options_, closed_, std::move(request), {});
}

QCoro::Task<HttpResponse> HttpClient::getStream(HttpRequest request,
                                                std::function<bool(const QByteArray& chunk)> onChunk) const {
  if (!onChunk) onChunk = [](const QByteArray&) { return true; };
  return runRequest(options_, closed_, std::move(request), std::move(onChunk));
}

QUrl HttpClient::buildUrl(const QUrl& base, const QList<QPair<QString, QString>>& query) {
  if (query.isEmpty()) return base;
  // QUrlQuery leaves '+' and "%2B" as they are, and servers read '+' as a space: encode every
  // key and value ourselves and hand QUrl the finished text.
  QByteArray encoded = base.query(QUrl::FullyEncoded).toLatin1();
  for (const auto& [key, value] : query) {
    if (!encoded.isEmpty()) encoded += '&';
    encoded += QUrl::toPercentEncoding(key);
    encoded += '=';
    encoded += QUrl::toPercentEncoding(value);
  }
  QUrl url = base;
  url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
  return url;
}

namespace {
QPointer<QNetworkAccessManager>& threadManagerSlot() {
  thread_local QPointer<QNetworkAccessManager> manager;
  return manager;
}
}  // namespace

QNetworkAccessManager& HttpClient::threadManager() {
  QPointer<QNetworkAccessManager>& manager = threadManagerSlot();
  if (!manager) {
    auto* created = new QNetworkAccessManager;
    QThread* thread = QThread::currentThread();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() == thread) {
      created->setParent(app);  // gone with the application, before static destruction
    } else {
      QObject::connect(
          thread, &QThread::finished, created, [created] { delete created; }, Qt::DirectConnection);
    }
    manager = created;
  }
  return *manager;
}

void HttpClient::closeThreadManager() {
  QPointer<QNetworkAccessManager>& manager = threadManagerSlot();
  delete manager.data();
  // Let what the manager posted on its way out run while the application is still here.
  QCoreApplication::sendPostedEvents();
}

void HttpClient::abortThreadRequests() {
  for (QNetworkReply* reply : threadManager().findChildren<QNetworkReply*>()) {
    if (reply->isRunning()) reply->abort();
  }
}

}  // namespace torvane

/*
 * Asks the player API for one channel's short guide and turns the answer into entries. The body
 * goes to `readShortEpgAnswer` as parsed JSON or as text, depending on the declared content type.
 * A bad status, an unreadable body and a transport error all leave through the catch blocks and
 * end as an empty list. The token travels with the request and is also tested here, so that a
 * cancelled request ends without a failure line.
 */
#include "library/livetv/short_epg_client.h"

#include <QDebug>

#include "accounts/server_address.h"
#include "library/livetv/short_epg_reader.h"
#include "platform/async.h"

namespace torvane {

namespace {

constexpr int kTimeoutMs = 12000;

// Thrown and caught within `fetchShortEpg`, so that an error status is logged and answered like an
// unreadable body.
class ShortEpgStatusError : public std::runtime_error {
 public:
  ShortEpgStatusError() : std::runtime_error("short guide answer has an error status") {}
};

}  // namespace

QCoro::Task<QList<ShortEpgEntry>> fetchShortEpg(HttpClient client, ShortEpgAccess access, QString streamId,
                                                CancelToken token) {
  if (!access.isComplete()) co_return {};
  try {
    HttpRequest request;
    request.url = QUrl(playerApiUrl(access.playerApiAddress));
    qInfo().noquote() << QStringLiteral("📺 Loading EPG for stream ") + streamId;
    request.query = {{QStringLiteral("username"), access.username},
                     {QStringLiteral("password"), access.password},
                     {QStringLiteral("action"), QStringLiteral("get_short_epg")},
                     {QStringLiteral("stream_id"), streamId},
                     {QStringLiteral("limit"), QStringLiteral("10")}};
    request.sendTimeoutMs = kTimeoutMs;
    request.receiveTimeoutMs = kTimeoutMs;
    request.cancel = token;
    QCoro::Task<HttpResponse> getting = client.get(std::move(request));
    const HttpResponse response = co_await getting;
    // An answer can still arrive after the cancellation; testing before the status keeps it from
    // being logged as a failure.
    if (token.isCancelled()) co_return {};
    if (!response.ok()) throw ShortEpgStatusError();
    ShortEpgBody body;
    if (response.isJsonContentType()) {
      std::optional<Json> json = response.json();
      if (!json) throw ShortEpgFormatError();
      body = std::move(*json);
    } else {
      // JSON sent under another content type still works, because the reader parses the text
      // itself.
      std::optional<QString> text = response.decodedText();
      if (!text) throw ShortEpgFormatError();
      body = std::move(*text);
    }
    co_return readShortEpgAnswer(body);
  } catch (const HttpException& error) {
    if (error.error().kind == HttpError::Kind::cancelled || token.isCancelled()) co_return {};
    qInfo().noquote() << QStringLiteral("EPG load failed for stream ") + streamId;
    // Only the kind of error is logged; the request's query holds the account's password.
    qDebug().noquote() << "Short guide request failed:" << httpErrorKindName(error.error().kind);
  } catch (...) {
    if (token.isCancelled()) co_return {};
    qInfo().noquote() << QStringLiteral("EPG load failed for stream ") + streamId;
    qDebug().noquote() << "Short guide answer unreadable:" << currentExceptionTypeName();
  }
  co_return {};
}

}  // namespace torvane

/*
 * Fetches catalogue answers over HTTP, one request per call of fetch. The account's details and
 * the cancel token are stored once and copied into each request, while the body gathers chunk by
 * chunk in a buffer shared with the callback. The status is checked only after the stream ends, so
 * a refused request never returns its body.
 */
#include "catalogue/sync/player_api_answer_source.h"

#include <memory>

#include "accounts/server_address.h"

namespace torvane {

namespace {
constexpr int kConnectTimeoutMs = 12000;
constexpr int kTransferTimeoutMs = 30000;
}  // namespace

HttpClient createCatalogueHttpClient() {
  HttpClientOptions options;
  options.connectTimeoutMs = kConnectTimeoutMs;
  return HttpClient(options);
}

PlayerApiAnswerSource::PlayerApiAnswerSource(HttpClient client, QString apiUrl, QString username,
                                             QString password, CancelToken abort)
    : client_(std::move(client)),
      apiUrl_(std::move(apiUrl)),
      username_(std::move(username)),
      password_(std::move(password)),
      abort_(std::move(abort)) {}

QCoro::Task<AnswerBuffer> PlayerApiAnswerSource::fetch(QString action) {
  HttpRequest request;
  request.url = QUrl(playerApiUrl(apiUrl_));
  request.query = {{QStringLiteral("username"), username_.trimmed()},
                   {QStringLiteral("password"), password_.trimmed()},
                   {QStringLiteral("action"), action}};
  request.sendTimeoutMs = kTransferTimeoutMs;
  request.receiveTimeoutMs = kTransferTimeoutMs;
  request.cancel = abort_;
  // On the frame's heap: the chunk callback writes into it while the request runs.
  auto body = std::make_shared<AnswerBuffer>();
  // This copy lives in the coroutine frame across the await; from here on no member of the object
  // is read.
  const HttpClient client = client_;
  std::function<bool(const QByteArray&)> onChunk = [body](const QByteArray& chunk) {
    body->append(chunk.constData(), size_t(chunk.size()));
    return true;
  };
  QCoro::Task<HttpResponse> pending = client.getStream(std::move(request), std::move(onChunk));
  const HttpResponse response = co_await std::move(pending);
  if (!response.ok()) {
    HttpError error;
    error.kind = HttpError::Kind::network;
    // The kind is network even though a server did answer; the status is what tells this case
    // apart.
    error.status = response.status;
    error.reason = QStringLiteral("unexpected HTTP status");
    throw HttpException(error);
  }
  co_return std::move(*body);
}

}  // namespace torvane

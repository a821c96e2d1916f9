/*
 * Builds the archive table request for one stream and turns the answer into programmes. The
 * coroutine sends a prepared request, gives an empty list for a status other than 200, and passes
 * a 200 answer to readArchiveAnswer(), which decodes the text, parses it and leaves the entries to
 * the archive parser.
 */
#include "library/replay/archive_request.h"

#include "accounts/server_address.h"
#include "library/replay/archive_parsing.h"

namespace torvane {

HttpRequest archiveRequest(const ArchiveRequestInput& input) {
  HttpRequest request;
  request.url = QUrl(playerApiUrl(normalizeServerUrl(input.server)));
  request.query = {{QStringLiteral("username"), input.username},
                   {QStringLiteral("password"), input.password},
                   {QStringLiteral("action"), QStringLiteral("get_simple_data_table")},
                   {QStringLiteral("stream_id"), input.streamId}};
  request.totalTimeoutMs = kArchiveRequestLimitMs;
  return request;
}

QList<ArchiveProgramme> readArchiveAnswer(const HttpResponse& response) {
  const std::optional<QString> text = response.decodedText();
  if (!text) throw ArchiveParseError("archive answer not in its charset");
  QString body = *text;
  // A leading byte order mark is not part of the JSON grammar, so it goes before parsing.
  if (body.startsWith(QChar(0xFEFF))) body.remove(0, 1);
  const std::optional<Json> answer = parseJson(body);
  if (!answer) throw ArchiveParseError("archive answer is not JSON");
  return parseArchiveList(archiveListOf(*answer));
}

// Both parameters are taken by value so that they live in the coroutine frame across the wait.
QCoro::Task<QList<ArchiveProgramme>> fetchArchiveProgrammes(HttpClient client, HttpRequest request) {
  QCoro::Task<HttpResponse> getting = client.get(std::move(request));
  const HttpResponse response = co_await getting;
  if (response.status != 200) co_return QList<ArchiveProgramme>();
  co_return readArchiveAnswer(response);
}

}  // namespace torvane

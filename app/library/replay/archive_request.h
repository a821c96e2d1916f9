#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>

#include "library/replay/archive_programme.h"
#include "platform/http_client.h"

namespace torvane {

// What an archive table request is made of.
struct ArchiveRequestInput {
  QString server;  // normalised server address
  QString username;
  QString password;
  QString streamId;
};

// The whole request is limited to this.
inline constexpr int kArchiveRequestLimitMs = 12000;

// GET <server>/player_api.php with username, password, action=get_simple_data_table and
// stream_id, in that order; no headers of the app's own; 12 s for the whole request.
HttpRequest archiveRequest(const ArchiveRequestInput& input);

// Sends the request on `client` and reads the programmes: an empty list for a status other than
// 200; the body decoded by its charset and parsed as JSON otherwise. Throws HttpException for a
// failed request, ArchiveParseError for a body that cannot be read.
QCoro::Task<QList<ArchiveProgramme>> fetchArchiveProgrammes(HttpClient client, HttpRequest request);

// The programmes of a 200 answer's body. Throws ArchiveParseError.
QList<ArchiveProgramme> readArchiveAnswer(const HttpResponse& response);

}  // namespace torvane

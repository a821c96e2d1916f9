#pragma once

#include <QString>

#include "catalogue/sync/catalogue_answer_source.h"
#include "platform/cancel_token.h"
#include "platform/http_client.h"

namespace torvane {

// The HTTP client of the catalogue load: 12 s to connect, bodies read as they come.
HttpClient createCatalogueHttpClient();

// The player API's catalogue answers: GET playerApiUrl(server) with `username`, `password` (both
// trimmed) and `action`, 30 s send and receive time-outs. The body is streamed into one padded
// buffer. A status outside 200-299 throws HttpException with the status; `abort` (the loading
// screen going away) aborts a running request.
class PlayerApiAnswerSource : public CatalogueAnswerSource {
 public:
  PlayerApiAnswerSource(HttpClient client, QString apiUrl, QString username, QString password,
                        CancelToken abort = {});

  QCoro::Task<AnswerBuffer> fetch(QString action) override;

 private:
  HttpClient client_;
  QString apiUrl_;
  QString username_;
  QString password_;
  CancelToken abort_;
};

}  // namespace torvane

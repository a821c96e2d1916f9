#pragma once

#include <QCoroTask>
#include <QString>

#include "catalogue/sync/answer_buffer.h"

namespace torvane {

// Where the import's answers come from: the player API, or (benchmarks, tests) bytes at hand.
class CatalogueAnswerSource {
 public:
  virtual ~CatalogueAnswerSource() = default;
  // The whole body of the answer to one catalogue action; throws on a failed request.
  virtual QCoro::Task<AnswerBuffer> fetch(QString action) = 0;
};

}  // namespace torvane

#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

#include "catalogue/catalogue_database.h"
#include "catalogue/sync/answer_buffer.h"
#include "catalogue/sync/catalogue_answer.h"
#include "catalogue/sync/catalogue_answer_source.h"
#include "catalogue/sync/catalogue_load_progress.h"
#include "platform/cancel_token.h"

namespace torvane {

// One fetched answer, checked to be a JSON list. Shared so that a worker job can hold it.
struct CatalogueAnswer {
  QString action;
  std::shared_ptr<AnswerBuffer> bytes;
  AnswerLayout layout;
};

// The three section imports of a catalogue load (live, movies, series). Each fetches its categories
// and items answers, reports 0 % / 35 % / 80 % / 100 % to `progress`, and writes the rows through
// the given database handle (the refresh's transaction view). Parsing and writing happen in one job
// on the handle's worker, reading straight from the answer's bytes. `cancelled` is checked before
// every request; a request already running is not interrupted by it.
class CatalogueImport {
 public:
  CatalogueImport(std::shared_ptr<CatalogueAnswerSource> source, CatalogueProgress progress = {},
                  CancelToken cancelled = {});

  // Fails with CatalogueStateError when cancelled (no request is made) and with CatalogueFormatError
  // when the answer is not a JSON list. The check of the bytes runs on `database`'s worker.
  QCoro::Task<CatalogueAnswer> fetchCatalogueAction(CatalogueDatabase& database, QString action);

  QCoro::Task<> importLiveCatalogue(CatalogueDatabase& database);
  QCoro::Task<> importMovieCatalogue(CatalogueDatabase& database);
  QCoro::Task<> importSeriesCatalogue(CatalogueDatabase& database);

 private:
  enum class Section { live, movies, series };
  QCoro::Task<> importSection(CatalogueDatabase& database, Section section);
  void report(const CatalogueLoadStepUpdate& update) const;

  std::shared_ptr<CatalogueAnswerSource> source_;
  CatalogueProgress progress_;
  CancelToken cancelled_;
};

}  // namespace torvane

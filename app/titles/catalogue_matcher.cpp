/*
 * Turns service items into catalogue matches. The local rows are loaded once by a detached task
 * into a shared result; each call with items awaits it, passes the items and rows to
 * runTitleMatching, and reads the JSON that comes back into CatalogueMatch values. The state is
 * held by shared_ptr, so a call in progress keeps it even when the matcher is destroyed.
 */
#include "titles/catalogue_matcher.h"

#include <QSet>
#include <exception>

#include "platform/async.h"
#include "titles/local_title_rows.h"
#include "titles/metadata_json.h"
#include "titles/run_title_matching.h"
#include "titles/shared_result.h"

namespace torvane {
namespace {

struct RowsOutcome {
  LocalTitleRows rows;
  std::exception_ptr error;
};

QCoro::Task<> loadRows(std::shared_ptr<CatalogueDatabase> database, SharedResult<RowsOutcome> result) {
  RowsOutcome outcome;
  try {
    auto read = readLocalTitleRows(*database);
    outcome.rows = co_await read;
  } catch (...) {
    // The exception travels inside the outcome, so the result is set after a failed read too and
    // the waiting calls resume.
    outcome.error = std::current_exception();
  }
  result.set(std::move(outcome));
}

}  // namespace

struct CatalogueMatcher::State {
  std::shared_ptr<CatalogueDatabase> database;
  std::optional<SharedResult<RowsOutcome>> rows;
};

CatalogueMatcher::CatalogueMatcher(std::shared_ptr<CatalogueDatabase> database)
    : state_(std::make_shared<State>()) {
  state_->database = std::move(database);
}

CatalogueMatcher::~CatalogueMatcher() = default;

QCoro::Task<QList<CatalogueMatch>> CatalogueMatcher::match(QList<MetadataItem> items) {
  if (items.isEmpty()) co_return QList<CatalogueMatch>();
  const std::shared_ptr<State> state = state_;
  if (!state->rows) {
    // Filled before the task starts, so a second match() that arrives during the read finds it and
    // waits for the same rows.
    state->rows.emplace();
    startDetached(loadRows(state->database, *state->rows), "catalogue rows for matching");
  }
  auto wait = state->rows->wait();
  const RowsOutcome rows = co_await wait;
  if (rows.error) std::rethrow_exception(rows.error);

  TitleMatchInput input;
  for (const MetadataItem& item : items)
    (item.type == MetadataType::movie ? input.movies : input.series).push_back(item.toJson());
  input.providerMovies = rows.rows.movies;
  input.providerSeries = rows.rows.series;
  auto matching = runTitleMatching(std::move(input));
  const TitleMatchOutput output = co_await matching;

  QList<CatalogueMatch> matches;
  QSet<QString> taken;
  for (const Json* list : {&output.movies, &output.series}) {
    for (const Json* object : jsonObjects(*list)) {
      const std::optional<QString> localId = jsonString(jsonMemberOrNull(*object, "localId"));
      std::optional<MetadataItem> item = MetadataItem::fromJson(*object);
      if (!localId || localId->isEmpty() || !item) continue;
      // The kind is part of the key: a movie and a series that share local id 7 both stay, while
      // of two movies matched to 7 the first wins.
      const QString key = metadataTypeName(item->type) + QLatin1Char('|') + *localId;
      if (taken.contains(key)) continue;
      taken.insert(key);
      matches.push_back({std::move(*item), *localId});
    }
  }
  co_return matches;
}

}  // namespace torvane

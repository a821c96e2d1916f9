/*
 * Loads one catalogue section at a time from two JSON list answers, one for categories and one for
 * items. The public imports choose a section and go through importSection, which fetches and scans
 * both answers before any row is written, so an answer that is not a list fails with the tables
 * untouched. It then moves both into one worker job, writeSection, which parses the elements
 * straight into row writers. The answers' bytes are passed along by shared pointer and dropped as
 * soon as they are read, keeping peak memory down.
 */
#include "catalogue/sync/catalogue_import.h"

#include <simdjson.h>
#include <QDebug>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/sync/catalogue_json_reads.h"
#include "catalogue/sync/catalogue_row_batches.h"
#include "catalogue/sync/catalogue_sync_errors.h"
#include "catalogue/table_info.h"

namespace torvane {

namespace {

// What differs between the sections. `table` has to be the table the section's item writer fills,
// since that is the one whose indexes are dropped for the load.
struct SectionActions {
  const char* categories;
  const char* items;
  CategoryType type;
  int step;
  const char* table;
};

// Drops the indexes of a table until the object goes; they are made again in one sorted pass each,
// which is several times faster than keeping them up to date row by row over 150,000 random keys.
// Inside the transaction like the rows: a rollback brings the indexes back with the old rows.
class IndexesSetAside {
 public:
  IndexesSetAside(SqliteConnection& connection, const char* table) : connection_(connection) {
    SqliteStatement list = connection.prepare(
        "SELECT \"name\", \"sql\" FROM \"sqlite_master\" WHERE \"type\" = 'index' AND \"tbl_name\" = ? "
        "AND \"sql\" IS NOT NULL");
    // SQLite's automatic indexes for UNIQUE and PRIMARY KEY have a NULL `sql` and cannot be
    // dropped, so the query passes over them.
    list.bindText(1, table);
    while (list.step()) indexes_.emplace_back(list.textView(0), list.textView(1));
    // The listing is read to its end first: SQLite refuses to drop an index while a SELECT is
    // still stepping on the same connection.
    for (const auto& [name, sql] : indexes_) connection.execute("DROP INDEX " + quoteIdentifier(name));
  }
  // Called once the rows are in; a failure before it leaves the indexes to the rollback.
  void restore() {
    // The stored CREATE INDEX text is run unchanged, so name, columns and uniqueness come back as
    // they were. A unique index therefore fails here if the new rows hold duplicates.
    for (const auto& [name, sql] : indexes_) connection_.execute(sql);
    indexes_.clear();
  }

 private:
  SqliteConnection& connection_;
  std::vector<std::pair<std::string, std::string>> indexes_;
};

// Parses both answers and writes their rows; returns the section's count. Each answer's bytes are let
// go as soon as they are read, before the indexes are rebuilt. Runs on the worker.
int64_t writeSection(SqliteConnection& connection, const SectionActions& section, CatalogueAnswer& categories,
                     CatalogueAnswer& items) {
  int64_t count = 0;
  CatalogueDatabase::inOwnTransaction(connection, [&] {
    // One parser serves both lists, one after the other, so its buffers are reused from run to
    // run. It can hold only one open document at a time.
    simdjson::ondemand::parser parser;
    {
      // The inner block ends the category writer before the bytes are released and the item
      // table's indexes are dropped. `category` is filled again for each element, which reuses its
      // strings.
      CategoryRowWriter writer(connection);
      ImportedCategory category;
      forEachAnswerObject(*categories.bytes, categories.layout, categories.action, parser,
                          [&](simdjson::ondemand::object& item) {
                            readCategory(item, section.type, category);
                            writer.add(category);
                          });
    }
    categories.bytes.reset();
    IndexesSetAside indexes(connection, section.table);
    // Stays empty for live channels; further down it decides whether the count comes from
    // countTitles or from the channel writer.
    std::optional<TitleRowWriter::Kind> titles;
    int64_t firstRowId = 0;
    if (section.type == CategoryType::live) {
      ChannelRowWriter writer(connection);
      ImportedChannel channel;
      forEachAnswerObject(*items.bytes, items.layout, items.action, parser,
                          [&](simdjson::ondemand::object& item) {
                            readChannel(item, channel);
                            writer.add(channel);
                          });
      count = writer.rows();
    } else if (section.type == CategoryType::movie) {
      titles = TitleRowWriter::Kind::movies;
      // elementCount covers list elements of every type, while the callback sees objects only, so
      // it is an upper bound on the titles added: for [{..},5,{..}] it is 3, with two calls to
      // addTitle.
      TitleRowWriter writer(connection, *titles, items.layout.elementCount);
      ImportedMovie movie;
      forEachAnswerObject(*items.bytes, items.layout, items.action, parser,
                          [&](simdjson::ondemand::object& item) {
                            readMovie(item, movie);
                            writer.addTitle(movie);
                          });
      // Taken while the writer still exists; countTitles needs it after the writer is gone.
      firstRowId = writer.firstRowId();
    } else {
      titles = TitleRowWriter::Kind::series;
      TitleRowWriter writer(connection, *titles, items.layout.elementCount);
      ImportedSeries series;
      forEachAnswerObject(*items.bytes, items.layout, items.action, parser,
                          [&](simdjson::ondemand::object& item) {
                            readSeries(item, series);
                            writer.addTitle(series);
                          });
      firstRowId = writer.firstRowId();
    }
    // The writers' maps are gone; the bytes go too before the indexes are rebuilt.
    items.bytes.reset();
    indexes.restore();
    if (titles) count = TitleRowWriter::countTitles(connection, *titles, firstRowId);
  });
  return count;
}

}  // namespace

CatalogueImport::CatalogueImport(std::shared_ptr<CatalogueAnswerSource> source, CatalogueProgress progress,
                                 CancelToken cancelled)
    : source_(std::move(source)), progress_(std::move(progress)), cancelled_(std::move(cancelled)) {}

// An empty progress callback is allowed and makes this a no-op.
void CatalogueImport::report(const CatalogueLoadStepUpdate& update) const {
  if (progress_) progress_(update);
}

// `action` is taken by value so that it lives in the coroutine frame across the awaits; `database`
// is a reference and has to outlive the task.
QCoro::Task<CatalogueAnswer> CatalogueImport::fetchCatalogueAction(CatalogueDatabase& database,
                                                                   QString action) {
  // The only check of the token: once the items request has started, a cancellation no longer
  // stops the section from being written.
  if (cancelled_.isCancelled()) throw CatalogueStateError();
  qInfo().noquote() << QStringLiteral("📥 Loading action: ") + action;
  CatalogueAnswer answer;
  answer.action = action;
  QCoro::Task<AnswerBuffer> fetching = source_->fetch(action);
  answer.bytes = std::make_shared<AnswerBuffer>(co_await std::move(fetching));
  // The job captures its own shared pointer and copy of `action`, so the scan does not depend on
  // this frame. It needs no connection and is a database job just to run on the worker.
  QCoro::Task<AnswerLayout> scanning = database.runJob(
      [bytes = answer.bytes, action](SqliteConnection&) { return scanCatalogueAnswer(*bytes, action); });
  answer.layout = co_await std::move(scanning);
  qInfo().noquote() << QStringLiteral("✅ ") + action + QStringLiteral(" count: ") +
                           QString::number(answer.layout.elementCount);
  co_return answer;
}

QCoro::Task<> CatalogueImport::importLiveCatalogue(CatalogueDatabase& database) {
  return importSection(database, Section::live);
}

QCoro::Task<> CatalogueImport::importMovieCatalogue(CatalogueDatabase& database) {
  return importSection(database, Section::movies);
}

QCoro::Task<> CatalogueImport::importSeriesCatalogue(CatalogueDatabase& database) {
  return importSection(database, Section::series);
}

QCoro::Task<> CatalogueImport::importSection(CatalogueDatabase& database, Section which) {
  // Static because the write job captures the chosen entry by reference and runs while this
  // coroutine is suspended.
  static const SectionActions kLive{"get_live_categories", "get_live_streams", CategoryType::live, kLiveStep,
                                    "channels"};
  static const SectionActions kMovies{"get_vod_categories", "get_vod_streams", CategoryType::movie,
                                      kMoviesStep, "movies"};
  static const SectionActions kSeries{"get_series_categories", "get_series", CategoryType::series,
                                      kSeriesStep, "series"};
  const SectionActions& section = which == Section::live     ? kLive
                                  : which == Section::movies ? kMovies
                                                             : kSeries;

  // The percentages are fixed marks for finished stages, not measured from bytes: 35 once the
  // categories are scanned, 80 once the items are. The count is known, and sent, only with 100.
  report({section.step, 0, std::nullopt, true, std::nullopt});
  const QString categoriesAction = QString::fromLatin1(section.categories);
  const QString itemsAction = QString::fromLatin1(section.items);
  CatalogueAnswer categories = co_await fetchCatalogueAction(database, categoriesAction);
  report({section.step, 35, std::nullopt, std::nullopt, std::nullopt});
  // Requested after the categories have passed their scan, so a bad categories answer costs no
  // second request.
  CatalogueAnswer items = co_await fetchCatalogueAction(database, itemsAction);
  report({section.step, 80, std::nullopt, std::nullopt, std::nullopt});
  // The job takes the only references to the answers' bytes and lets them go once read.
  QCoro::Task<int64_t> writing = database.runJob(
      [&section, categories = std::move(categories), items = std::move(items)](SqliteConnection& c) mutable {
        // The lambda is mutable because writeSection resets the captured byte pointers.
        return writeSection(c, section, categories, items);
      });
  const int64_t count = co_await std::move(writing);
  // Reached only when the write has succeeded; an exception from a fetch or from the job leaves
  // before this report.
  report({section.step, 100, count, false, true});
}

}  // namespace torvane

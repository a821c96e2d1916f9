// Times one keystroke of the global search over a full-size catalogue (50,000 channels, 150,000
// movies, 30,000 series, read from a real SQLite file as the screen reads them): every prefix of
// a few queries that match nothing, a few names or many. The same run times the straightforward
// matching (each name lower-cased and searched on every keystroke, the scan of a kind stopping
// at its twentieth match) and checks that both find the same rows. Prints one line per query
// and a RESULT line last.
#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "catalogue/catalogue_database.h"
#include "core/search_text.h"
#include "library/search/search_catalogue.h"

using namespace torvane;

namespace {

// Fills a temporary SQLite file with generated names, loads it into a SearchCatalogue and types
// each query one character at a time. Names supplies both the rows and one of the queries. For
// every prefix the catalogue's own search is timed first, then plainIds over the same three lists,
// and idsOf reduces the catalogue's results to ids for the comparison. A single difference makes
// the process exit with 1.
constexpr int kChannels = 50000;
constexpr int kMovies = 150000;
constexpr int kSeries = 30000;

// The seed is fixed, so the names repeat from run to run. All draws share one generator: an added
// pick(), or another order of generating the kinds, changes every name drawn after it.
struct Names {
  std::mt19937 random{20241217};
  std::vector<QString> words;
  Names() {
    const char* syllables[] = {"ka",  "lo",  "ri",  "den", "mar", "tu", "sel",  "vo",
                               "ne",  "bra", "shi", "gor", "al",  "pe", "dra",  "mo",
                               "zet", "fa",  "lin", "ur",  "cos", "ve", "ther", "ba"};
    const char* common[] = {"The",   "News", "Sport", "Love",  "Night", "HD",   "FHD",    "Movie",
                            "World", "TV",   "Kids",  "Music", "Drama", "Live", "Cinema", "Action"};
    for (const char* word : common) words.push_back(QString::fromLatin1(word));
    // Two words whose case folding goes beyond ASCII; the query "istanbul" is there for the first.
    words.push_back(QString::fromUtf8("İSTANBUL"));
    words.push_back(QString::fromUtf8("Ünïcode"));
    // The 18 fixed words leave 4982 to make up. Duplicates are kept: two syllables give at most 24
    // x 24 = 576 different words.
    while (words.size() < 5000) {
      QString word;
      const int parts = 2 + pick(2);
      // 24 is the length of the syllables table and must change with it.
      for (int i = 0; i < parts; ++i) word += QString::fromLatin1(syllables[pick(24)]);
      word[0] = word[0].toUpper();
      words.push_back(word);
    }
  }
  // Gives 0 to n - 1; n must be above zero, since it is the divisor.
  int pick(int n) { return int(random() % unsigned(n)); }
  QString name() {
    QString text;
    const int count = 1 + pick(4);
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + words[size_t(pick(int(words.size())))];
    // About one name in five is all capitals, so it matches a lower-case query only through
    // folding.
    if (pick(5) == 0) text = text.toUpper();
    return text;
  }
};

// The straightforward rule, run on every keystroke.
template <typename Rows>
QList<qint64> plainIds(const Rows& rows, const QString& query) {
  QList<qint64> ids;
  // The query is folded the same way as the names. Trimming makes the prefix "xyzzy " search like
  // "xyzzy".
  const QString needle = searchFold(query.trimmed());
  // An empty string is contained in every name, so without this return a blank query would match
  // the first rows of each kind.
  if (needle.isEmpty()) return ids;
  for (const auto& row : rows) {
    if (searchFold(row.name).contains(needle)) {
      ids << row.id;
      // The result is the first matches in row order, so a common query ends early while one
      // without matches folds every name.
      if (ids.size() == SearchCatalogue::kMaxPerKind) break;
    }
  }
  return ids;
}

// Keeps the order of the rows, so comparing two id lists also compares their ranking.
template <typename Rows>
QList<qint64> idsOf(const Rows& rows) {
  QList<qint64> ids;
  for (const auto& row : rows) ids << row.id;
  return ids;
}

// Takes a copy, so the caller's order stays. An even count averages the middle two: 1, 2, 4, 9
// gives 3. There must be at least one value.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // Declared after the temporary folder, so it is destroyed before the folder is removed.
  auto database = std::make_shared<CatalogueDatabase>(dir.filePath(QStringLiteral("bench.sqlite")));

  Names names;
  std::vector<ChannelsCompanion> channels;
  for (int i = 0; i < kChannels; ++i) {
    ChannelsCompanion row;
    row.streamId = QString::number(i + 1);
    row.name = names.name();
    row.categoryId = QStringLiteral("1");
    channels.push_back(row);
  }
  std::vector<MoviesCompanion> movies;
  for (int i = 0; i < kMovies; ++i) {
    MoviesCompanion row;
    row.streamId = QString::number(i + 1);
    row.name = names.name();
    row.categoryId = QStringLiteral("1");
    // Each row gets its own rising value, so sorting by it meets no ties.
    row.added = QString::number(1600000000 + i);
    movies.push_back(row);
  }
  std::vector<SeriesCompanion> series;
  for (int i = 0; i < kSeries; ++i) {
    SeriesCompanion row;
    row.seriesId = QString::number(i + 1);
    row.name = names.name();
    row.categoryId = QStringLiteral("1");
    row.lastModified = QString::number(1600000000 + i);
    series.push_back(row);
  }
  // Each wait runs the event loop until the insert has finished, which needs the application
  // object above. The vectors are handed over and not used again.
  QCoro::waitFor(database->insertAll(std::move(channels)));
  QCoro::waitFor(database->insertAll(std::move(movies)));
  QCoro::waitFor(database->insertAll(std::move(series)));

  SearchCatalogue catalogue;
  QElapsedTimer load;
  load.start();
  catalogue.setChannels(QCoro::waitFor(database->getAllChannels()));
  catalogue.setMovies(QCoro::waitFor(database->getAllMoviesRecentFirst()));
  catalogue.setSeries(QCoro::waitFor(database->getAllSeries()));
  const double loadMs = load.nsecsElapsed() / 1e6;
  // Converted once, outside the timed loop, so that the plain search is not charged for it.
  const QList<Movy> movieRows = catalogue.movies().toList();
  std::printf("loaded %lld channels, %lld movies, %lld series in %.1f ms (reads and folding)\n",
              qlonglong(catalogue.channels().size()), qlonglong(catalogue.movies().size()),
              qlonglong(catalogue.series().size()), loadMs);

  // Words 4000 and 4001 lie well past the 18 fixed ones, so the third query is made of generated
  // syllables that the names also draw from.
  const QStringList queries = {QStringLiteral("qqxzj"),                                      // nothing
                               QStringLiteral("xyzzy plugh"),                                // nothing, long
                               names.words[4000] + QStringLiteral(" ") + names.words[4001],  // a few at most
                               QString::fromUtf8("istanbul"),  // a few, Turkish I
                               QStringLiteral("sport"),        // many
                               QStringLiteral("e")};           // very many
  std::vector<double> queryMs;
  std::vector<double> referenceMs;
  bool identical = true;
  for (const QString& full : queries) {
    double worst = 0;
    double worstReference = 0;
    qsizetype found = 0;
    // "sport" gives five keystrokes: s, sp, spo, spor, sport.
    for (qsizetype length = 1; length <= full.size(); ++length) {
      const QString query = full.left(length);
      QElapsedTimer timer;
      timer.start();
      const SearchResults results = catalogue.results(query, SearchMediaFilter::all);
      const double ms = timer.nsecsElapsed() / 1e6;
      timer.restart();
      // These read the same lists the catalogue holds, in the same order; otherwise the first
      // matches could differ without any fault in the search.
      const QList<qint64> channelIds = plainIds(catalogue.channels(), query);
      const QList<qint64> movieIds = plainIds(movieRows, query);
      const QList<qint64> seriesIds = plainIds(catalogue.series(), query);
      const double reference = timer.nsecsElapsed() / 1e6;
      // Once false it stays false. The comparison lies outside both timings.
      identical = identical && channelIds == idsOf(results.channels) && movieIds == idsOf(results.movies) &&
                  seriesIds == idsOf(results.series);
      queryMs.push_back(ms);
      referenceMs.push_back(reference);
      worst = std::max(worst, ms);
      worstReference = std::max(worstReference, reference);
      // Overwritten on each keystroke, so the printed count is that of the full query.
      found = results.count();
    }
    std::printf("query \"%s\": %lld results; keystroke max %.2f ms, straightforward max %.2f ms\n",
                full.toUtf8().constData(), qlonglong(found), worst, worstReference);
  }
  // Closed while the temporary folder still exists.
  QCoro::waitFor(closeCatalogueDatabase(database));
  // Every query has at least one character, so both lists hold values and the maxima can be
  // dereferenced.
  std::printf("RESULT query_ms_max=%.2f query_ms_median=%.2f reference_ms_max=%.2f identical=%d\n",
              *std::max_element(queryMs.begin(), queryMs.end()), median(queryMs),
              *std::max_element(referenceMs.begin(), referenceMs.end()), identical ? 1 : 0);
  return identical ? 0 : 1;
}

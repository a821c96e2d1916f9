// Times the catalogue reads of the screens on a generated full-size catalogue, from the UI thread's
// request to its result. Prints one line per query and a RESULT line last.
#include <sys/resource.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <random>
#include <vector>

#include "catalogue/catalogue_database.h"

using namespace torvane;
using QCoro::waitFor;

namespace {

constexpr int kChannels = 50000;
constexpr int kMovies = 150000;
constexpr int kMovieCategories = 300;
constexpr int kSeries = 30000;
constexpr int kSeriesCategories = 100;
constexpr int kLiveCategories = 100;
constexpr int kRuns = 7;

void generate(CatalogueDatabase& db) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  auto timestamp = [&] { return QString::number(1500000000 + pick(230000000)); };
  auto rating = [&] { return pick(10) == 0 ? QString() : QString::number(pick(100) / 10.0, 'f', 1); };

  std::vector<ChannelCategoriesCompanion> categories;
  auto addCategories = [&](int count, const char* type) {
    for (int i = 0; i < count; ++i) {
      ChannelCategoriesCompanion c;
      c.categoryId = QString::number(categories.size() + 1);
      c.categoryName = QString("%1 category %2").arg(type).arg(i);
      c.parentId = "0";
      c.type = QString::fromLatin1(type);
      categories.push_back(c);
    }
  };
  addCategories(kLiveCategories, "live");
  addCategories(kMovieCategories, "movie");
  addCategories(kSeriesCategories, "series");

  std::vector<ChannelsCompanion> channels;
  channels.reserve(kChannels);
  for (int i = 0; i < kChannels; ++i) {
    ChannelsCompanion c;
    c.streamId = QString::number(100000 + i);
    c.name = QString("Channel %1 HD").arg(i);
    c.streamIcon = QString("http://logos.example.net/live/%1.png").arg(i);
    c.categoryId = QString::number(1 + pick(kLiveCategories));
    c.categoryName = "Live";
    c.directSource = "";
    c.tvArchive = qint64(pick(4) == 0);
    c.epgChannelId = 0;
    channels.push_back(c);
  }

  std::vector<MoviesCompanion> movies;
  movies.reserve(kMovies * 11 / 10);
  for (int i = 0; i < kMovies; ++i) {
    MoviesCompanion m;
    m.streamId = QString::number(200000 + i);
    m.name = QString("Movie title %1 (%2)").arg(pick(1000000)).arg(1950 + pick(75));
    m.streamIcon = QString("http://images.example.net/posters/w600/%1.jpg").arg(i);
    m.rating = rating();
    m.added = timestamp();
    const int category = kLiveCategories + 1 + pick(kMovieCategories);
    m.categoryId = QString::number(category);
    movies.push_back(m);
    if (i % 10 == 0) {  // 10% of the titles in a second category
      m.categoryId = QString::number(kLiveCategories + 1 + (category - kLiveCategories) % kMovieCategories);
      movies.push_back(m);
    }
  }
  std::shuffle(movies.begin(), movies.end(), random);

  std::vector<SeriesCompanion> series;
  series.reserve(kSeries);
  for (int i = 0; i < kSeries; ++i) {
    SeriesCompanion s;
    s.seriesId = QString::number(300000 + i);
    s.name = QString("Series %1").arg(pick(1000000));
    s.cover = QString("http://images.example.net/covers/%1.jpg").arg(i);
    s.rating = rating();
    s.lastModified = timestamp();
    s.categoryId = QString::number(kLiveCategories + kMovieCategories + 1 + pick(kSeriesCategories));
    series.push_back(s);
  }

  QElapsedTimer timer;
  timer.start();
  waitFor(db.transaction([&](CatalogueDatabase& tx) -> QCoro::Task<> {
    co_await tx.insertAll(std::move(categories));
    co_await tx.insertAll(std::move(channels));
    co_await tx.insertAll(std::move(movies));
    co_await tx.insertAll(std::move(series));
  }));
  std::printf("generated catalogue: %d channels, %d movie rows, %d series rows in %.0f ms\n", kChannels,
              int(kMovies * 11 / 10), kSeries, double(timer.nsecsElapsed()) / 1e6);
}

struct Timing {
  QString name;
  double medianMs;
  double maxMs;
  double cpuMedianMs;
  long faults;  // minor page faults of the median run's process (fresh memory is costly on a VM)
  qsizetype rows;
};

// CPU time of the whole process (the worker does the work; the waiting UI thread costs nothing). On a
// loaded machine it shows the query's own cost where the wall time also holds the wait for a core.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// `prepare` runs before each timed request, outside the timing.
template <typename MakeTask, typename Prepare>
Timing measure(const QString& name, MakeTask makeTask, Prepare prepare) {
  std::vector<double> runs;
  std::vector<double> cpu;
  std::vector<long> faults;
  qsizetype rows = 0;
  prepare();
  waitFor(makeTask());  // warm-up
  for (int i = 0; i < kRuns; ++i) {
    prepare();
    QElapsedTimer timer;
    const double cpuStart = processCpuMs();
    const long faultsStart = minorFaults();
    timer.start();
    auto result = waitFor(makeTask());
    runs.push_back(double(timer.nsecsElapsed()) / 1e6);
    cpu.push_back(processCpuMs() - cpuStart);
    faults.push_back(minorFaults() - faultsStart);
    rows = result.size();
  }
  std::sort(runs.begin(), runs.end());
  std::sort(cpu.begin(), cpu.end());
  std::sort(faults.begin(), faults.end());
  const Timing t{name, runs[runs.size() / 2], runs.back(), cpu[cpu.size() / 2], faults[faults.size() / 2],
                 rows};
  std::printf("%-34s median %7.2f ms  max %7.2f ms  cpu %7.2f ms  faults %6ld  rows %lld\n",
              qPrintable(t.name), t.medianMs, t.maxMs, t.cpuMedianMs, t.faults,
              static_cast<long long>(t.rows));
  std::fflush(stdout);
  return t;
}

template <typename MakeTask>
Timing measure(const QString& name, MakeTask makeTask) {
  return measure(name, makeTask, [] {});
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Optional argument: a database file to keep (generated when missing) for repeated runs.
  QTemporaryDir dir;
  const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath("velmora.sqlite");
  if (!QFile::exists(path)) {
    CatalogueDatabase db(path);
    generate(db);
    waitFor(db.close());
  }

  CatalogueDatabase db(path);  // a screen's handle: opened by its first read
  const QString movieCategory = QString::number(kLiveCategories + 17);
  const QString seriesCategory = QString::number(kLiveCategories + kMovieCategories + 17);
  const QString liveCategory = "17";
  std::vector<Timing> timings;
  const std::pair<const char*, MovieSortType> sorts[] = {
      {"getAllMovies_newestFirst", MovieSortType::newestFirst},
      {"getAllMovies_oldestFirst", MovieSortType::oldestFirst},
      {"getAllMovies_aToZ", MovieSortType::aToZ},
      {"getAllMovies_zToA", MovieSortType::zToA},
      {"getAllMovies_ratingHighToLow", MovieSortType::ratingHighToLow},
      {"getAllMovies_ratingLowToHigh", MovieSortType::ratingLowToHigh},
  };
  for (const auto& [name, sort] : sorts) {
    timings.push_back(measure(name, [&, sort = sort] { return db.getAllMovies(sort); }));
  }
  timings.push_back(measure("getMoviesByCategory", [&] {
    return db.getMoviesByCategory(movieCategory, MovieSortType::newestFirst);
  }));
  timings.push_back(measure("getNewestMovies", [&] { return db.getNewestMovies(); }));
  timings.push_back(measure("getSeriesByCategory", [&] { return db.getSeriesByCategory(seriesCategory); }));
  timings.push_back(
      measure("getVisibleCategories", [&] { return db.getVisibleCategories(CategoryType::movie); }));
  timings.push_back(measure("getChannelsByCategory", [&] { return db.getChannelsByCategory(liveCategory); }));

  // The whole-table movie lists come from an index the handle keeps while the data is unchanged.
  // What building it costs: the first read of a fresh handle (opening the file included), and the
  // first read after a mark changed the table.
  std::vector<Timing> rebuilds;
  for (const auto& [name, sort] :
       {std::pair{"firstRead_getAllMovies_newestFirst", MovieSortType::newestFirst},
        std::pair{"firstRead_getAllMovies_aToZ", MovieSortType::aToZ}}) {
    // As a screen does: a handle of its own, closed when the screen goes.
    std::unique_ptr<CatalogueDatabase> screen;
    auto reopen = [&] {
      if (screen) waitFor(screen->close());
      screen = std::make_unique<CatalogueDatabase>(path);
    };
    rebuilds.push_back(measure(
        name, [&, sort = sort] { return screen->getAllMovies(sort); }, reopen));
    waitFor(screen->close());
  }
  bool favourite = false;
  rebuilds.push_back(measure(
      "afterMark_getAllMovies_newestFirst", [&] { return db.getAllMovies(MovieSortType::newestFirst); },
      [&] {
        favourite = !favourite;
        waitFor(db.setMovieFavourite(QString::number(200017), favourite));
      }));

  double slowest = 0;
  QString result;
  for (const Timing& t : timings) {
    slowest = std::max(slowest, t.medianMs);
    result += QString(" %1_ms=%2").arg(t.name).arg(t.medianMs, 0, 'f', 2);
  }
  for (const Timing& t : rebuilds) result += QString(" %1_ms=%2").arg(t.name).arg(t.medianMs, 0, 'f', 2);
  std::printf("RESULT max_query_ms=%.2f%s\n", slowest, qPrintable(result));
  return 0;
}

// Times the movies grid on a full-size catalogue (150,000 movies under "All", offscreen): from the
// screen's opening (with its own fresh database handle) to the rows in its model and to its first
// painted frame, then every page of a scroll to the end. A second opening gives the warm figures.
// Posters are left empty: the cards paint their placeholders and nothing is fetched.
#include <sys/resource.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "core/artwork_cache.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/theme.h"
#include "platform/async.h"
#include "platform/async_mutex.h"
#include "platform/folders.h"
#include "platform/preferences_store.h"
#include "platform/secret_protector.h"
#include "titles/screens/movies_screen.h"
#include "titles/screens/poster_grid_view.h"

using namespace torvane;

namespace {

constexpr int kMovies = 150000;
constexpr int kMovieCategories = 300;

void generate(const QString& path) {
  std::mt19937 random(7);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  std::vector<MoviesCompanion> movies;
  movies.reserve(kMovies * 11 / 10);
  for (int i = 0; i < kMovies; ++i) {
    MoviesCompanion m;
    m.streamId = QString::number(200000 + i);
    m.name = QString("Movie title %1 (%2)").arg(pick(1000000)).arg(1950 + pick(75));
    m.streamIcon = QString();
    m.rating = pick(10) == 0 ? QString() : QString::number(pick(100) / 10.0, 'f', 1);
    m.added = QString::number(1500000000 + pick(230000000));
    m.categoryId = QString::number(1 + pick(kMovieCategories));
    movies.push_back(m);
    if (i % 10 == 0) {  // 10% of the titles in a second category
      m.categoryId = QString::number(1 + pick(kMovieCategories));
      movies.push_back(m);
    }
  }
  std::shuffle(movies.begin(), movies.end(), random);
  CatalogueDatabase db(path);
  QCoro::waitFor(db.insertAll(std::move(movies)));
  QCoro::waitFor(db.close());
}

struct Opening {
  double modelMs = 0;
  double paintMs = 0;
  double scrollMaxMs = 0;
  double scrollMedianMs = 0;
  double scrollP99Ms = 0;
  int slowPages = 0;  // over 16 ms
  // Over the slow pages: the UI thread's own CPU time, and how often it gave the CPU up (waiting
  // on something) or had it taken (the machine busy).
  double slowCpuMs = 0;
  double slowSystemMs = 0;  // of it, in the kernel
  long slowFaults = 0;      // page faults
  long slowWaits = 0;
  long slowPreemptions = 0;
  int pages = 0;
  qsizetype rows = 0;
};

Opening openAndScroll(TitleScreenServices services, bool scroll) {
  Opening result;
  QElapsedTimer clock;
  clock.start();
  auto screen = std::make_unique<MoviesScreen>(services);
  screen->resize(1600, 1000);
  screen->show();
  PosterGridView* grid = screen->grid();
  bool painted = false;
  QObject::connect(screen->model(), &QAbstractItemModel::modelReset, screen.get(), [&] {
    if (screen->model()->rowCount() == 0 || result.modelMs > 0) return;
    result.modelMs = double(clock.nsecsElapsed()) / 1e6;
  });
  while (!painted) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (result.modelMs > 0 && !screen->isLoading()) {
      screen->repaint();  // the first frame with cards
      result.paintMs = double(clock.nsecsElapsed()) / 1e6;
      painted = true;
    }
  }
  // Rows that arrive after the first frame (a list completed in the background) end here.
  while (screen->model()->rowCount() < kMovies * 9 / 10 || runningDetachedTasks() > 0)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  result.rows = screen->model()->rowCount();
  if (scroll) {
    std::vector<double> times;
    QScrollBar* bar = grid->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
      QCoreApplication::processEvents();  // the view's batched layout goes on between pages
      rusage before{};
      getrusage(RUSAGE_THREAD, &before);
      QElapsedTimer page;
      page.start();
      bar->setValue(std::min(bar->maximum(), bar->value() + bar->pageStep()));
      grid->viewport()->repaint();
      times.push_back(double(page.nsecsElapsed()) / 1e6);
      if (times.back() > 16) {
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
        result.slowCpuMs +=
            ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
        result.slowSystemMs += ms(after.ru_stime) - ms(before.ru_stime);
        result.slowFaults += (after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt);
        result.slowWaits += after.ru_nvcsw - before.ru_nvcsw;
        result.slowPreemptions += after.ru_nivcsw - before.ru_nivcsw;
      }
      ++result.pages;
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
      result.scrollMaxMs = times.back();
      result.scrollMedianMs = times[times.size() / 2];
      result.scrollP99Ms = times[times.size() * 99 / 100];
      result.slowPages = int(std::count_if(times.begin(), times.end(), [](double t) { return t > 16; }));
    }
  }
  screen.reset();
  waitForDetachedTasks(30000);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
  qputenv("XDG_CACHE_HOME", (home.path() + "/.cache").toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Theme::current().applyTo(app);  // the scroll bars, palette and fonts the app paints with

  QElapsedTimer timer;
  timer.start();
  generate(Folders::documents() + "/velmora.sqlite");
  std::printf("generated %d movie rows in %.0f ms\n", kMovies * 11 / 10, double(timer.nsecsElapsed()) / 1e6);

  PreferencesStore prefs(home.path() + "/preferences.sqlite");
  SecretProtector secrets(home.path() + "/secret.key");
  PlaybackBlockState block(prefs);
  AsyncMutex storeLock;
  ArtworkCacheSettings artworkSettings;
  artworkSettings.fileFolder = home.path() + "/artwork";
  artworkSettings.indexPath = home.path() + "/artwork.json";
  ArtworkCache artwork(artworkSettings);
  ArtworkImageCache images(artwork);
  TitleScreenServices services;
  services.accounts = {&prefs, &secrets, &block, nullptr, &storeLock};
  services.images = &images;

  if (qEnvironmentVariableIsSet("BENCH_PAINT_ONLY")) {
    // Profiling aid: time bare repaints of one page, without scrolling.
    auto screen = std::make_unique<MoviesScreen>(services);
    screen->resize(1600, 1000);
    screen->show();
    while (screen->model()->rowCount() < kMovies * 9 / 10 || runningDetachedTasks() > 0)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 200; ++i) screen->grid()->viewport()->repaint();
    std::printf("bare page repaint: %.2f ms\n", double(t.nsecsElapsed()) / 1e6 / 200);
    screen.reset();
    waitForDetachedTasks(30000);
    return 0;
  }
  const Opening fresh = openAndScroll(services, true);
  std::printf(
      "fresh: %lld rows in the model after %.1f ms, first frame after %.1f ms; %d pages scrolled, slowest "
      "%.2f ms\n",
      static_cast<long long>(fresh.rows), fresh.modelMs, fresh.paintMs, fresh.pages, fresh.scrollMaxMs);
  const Opening warm = openAndScroll(services, false);
  std::printf("scroll pages: median %.2f ms, 99th percentile %.2f ms, %d of %d over 16 ms\n",
              fresh.scrollMedianMs, fresh.scrollP99Ms, fresh.slowPages, fresh.pages);
  if (fresh.slowPages > 0)
    std::printf(
        "slow pages: %.1f ms of the UI thread's CPU in all (%.1f in the kernel, %ld page faults), "
        "%ld waits, %ld preemptions\n",
        fresh.slowCpuMs, fresh.slowSystemMs, fresh.slowFaults, fresh.slowWaits, fresh.slowPreemptions);
  std::printf("warm: rows in the model after %.1f ms, first frame after %.1f ms\n", warm.modelMs,
              warm.paintMs);
  std::printf("targets: first frame <= 150 ms, each scroll page <= 16 ms\n");
  std::printf(
      "RESULT model_load_ms=%.1f first_paint_ms=%.1f scroll_paint_max_ms=%.2f warm_model_load_ms=%.1f "
      "warm_first_paint_ms=%.1f\n",
      fresh.modelMs, fresh.paintMs, fresh.scrollMaxMs, warm.modelMs, warm.paintMs);
  return 0;
}

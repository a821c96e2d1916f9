// Times the start of the app on a full-size stored catalogue: the app process is started 7 times
// (offscreen, a stored account, every network answer held back) and reports, from the moment it
// was started, its window's first frame and the home rows painted (every section of the first
// screenful filled from the database). Prints one line per run and a RESULT line last.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QScrollArea>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "../common/bench_account.h"
#include "../common/bench_environment.h"
#include "accounts/account_login_result.h"
#include "accounts/account_store.h"
#include "accounts/server_address.h"
#include "catalogue/catalogue_database.h"
#include "library/screens/home_screen.h"
#include "library/startup/app_main.h"
#include "library/startup/app_services.h"
#include "library/widgets/home_rail_view.h"
#include "library/widgets/home_row_model.h"
#include "library/widgets/home_row_section.h"
#include "platform/folders.h"

using namespace torvane;

namespace {

// One executable plays two parts. The driver generates the catalogue and the account in a
// temporary home, then starts itself with --app once per run; the child inherits the environment
// set up for it. In the child, StartProbe watches paint events, asks homeRowsPainted after them
// and prints a TIMES line with two clock readings. The driver subtracts its own reading, taken
// just before the start, and reports the medians.
constexpr int kChannels = 50000;
constexpr int kMovies = 150000;
constexpr int kSeries = 30000;
constexpr int kRuns = 7;

// Wall-clock time, because readings from two processes are subtracted from each other. A clock
// adjustment during a run shifts its figures.
qint64 nowMs() {
  return QDateTime::currentMSecsSinceEpoch();
}

// ---- the app process ----

// Every section of the home's first screenful has built (painted) its cards.
bool homeRowsPainted(QWidget* window) {
  auto* home = window->findChild<HomeScreen*>();
  if (!home || home->isLoading() || !home->isVisible()) return false;
  auto* body = home->findChild<QScrollArea*>(QStringLiteral("HomeBody"));
  if (!body) return false;
  const QRect viewport = body->viewport()->rect();
  // Stays false when no section lies in view, so a home without any rows does not count as
  // painted.
  bool any = false;
  for (HomeRowSection* section : {home->liveSection(), home->favouritesSection(), home->continueSection(),
                                  home->newSeriesSection(), home->newMoviesSection()}) {
    if (!section->isVisible()) continue;
    // The card area in the scroll viewport's coordinates. In a viewport 700 pixels high, cards
    // starting at y = 800 do not intersect it and are not waited for.
    const QRect cards(section->view()->mapTo(body->viewport(), QPoint()), section->view()->size());
    if (!cards.intersects(viewport)) continue;
    // One section in view without built cards is enough to keep the answer at no.
    if (section->model()->builtCount() == 0) return false;
    any = true;
  }
  return any;
}

// Installed on the application, so it sees the events of every widget. At most one check is
// pending at a time, and done_ makes the report happen once.
class StartProbe : public QObject {
 public:
  // Takes a function instead of a pointer because the probe is installed before the window exists.
  explicit StartProbe(std::function<QWidget*()> window) : window_(std::move(window)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      // The filter runs before the widget handles the event, so this is the moment the first paint
      // is delivered, not when it ends. Zero means none seen yet.
      if (firstFrameMs_ == 0) firstFrameMs_ = nowMs();
      if (!checkScheduled_) {
        checkScheduled_ = true;
        // Runs from the event loop, after the current paint has been handled; a burst of paints
        // shares one check.
        QTimer::singleShot(0, this, [this] { check(); });
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void check() {
    // Cleared before the early return, so that a later paint can schedule another check while the
    // rows are still missing.
    checkScheduled_ = false;
    QWidget* window = window_();
    if (done_ || !window || !homeRowsPainted(window)) return;
    done_ = true;
    // The driver expects exactly these three words, separated by single spaces.
    std::printf("TIMES %lld %lld\n", static_cast<long long>(firstFrameMs_), static_cast<long long>(nowMs()));
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }

  std::function<QWidget*()> window_;
  qint64 firstFrameMs_ = 0;
  bool checkScheduled_ = false;
  bool done_ = false;
};

int runApp(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvane"));
  AppServices services;
  std::unique_ptr<QWidget> window;
  StartProbe probe([&] { return window.get(); });
  application.installEventFilter(&probe);
  window = startApplication(services);
  if (!window) return 1;
  // Without this limit a home that never fills would keep the driver waiting. Exit code 2 comes
  // with no TIMES line, which ends the benchmark.
  QTimer::singleShot(60000, &application, [] {
    std::fprintf(stderr, "the home rows were not painted within 60 s\n");
    QCoreApplication::exit(2);
  });
  const int code = QApplication::exec();
  // The probe reads the window pointer, so it is detached before the window is destroyed. The
  // window goes before the services it was started with are shut down.
  application.removeEventFilter(&probe);
  window.reset();
  services.shutDown(5000);
  return code;
}

// ---- the driver ----

void generateCatalogue(CatalogueDatabase& db, const QString& imageBase) {
  // The fixed seed gives the same catalogue each time; adding or moving a draw changes all later
  // values.
  std::mt19937 random(7);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  auto timestamp = [&] { return QString::number(1500000000 + pick(230000000)); };
  std::vector<ChannelsCompanion> channels;
  channels.reserve(kChannels);
  for (int i = 0; i < kChannels; ++i) {
    ChannelsCompanion c;
    c.streamId = QString::number(100000 + i);
    c.name = QStringLiteral("Channel %1 HD").arg(i);
    // Every row has its own image address on the silent server, so an image request stays open
    // instead of failing at once.
    c.streamIcon = imageBase + QStringLiteral("/live/%1.png").arg(i);
    c.categoryId = QString::number(1 + pick(100));
    // About one in 500, or some 100 favourites among 50,000 channels. The movies get about 75 and
    // the series about 30.
    c.isFavourite = pick(500) == 0;
    channels.push_back(c);
  }
  std::vector<MoviesCompanion> movies;
  movies.reserve(kMovies);
  for (int i = 0; i < kMovies; ++i) {
    MoviesCompanion m;
    m.streamId = QString::number(200000 + i);
    m.name = QStringLiteral("Movie title %1 (%2)").arg(pick(1000000)).arg(1950 + pick(75));
    m.streamIcon = imageBase + QStringLiteral("/posters/%1.jpg").arg(i);
    m.added = timestamp();
    // Movies use categories 101 to 400, between the channels' 1 to 100 and the series' 401 to 500,
    // so no category id is shared between kinds.
    m.categoryId = QString::number(101 + pick(300));
    m.isFavourite = pick(2000) == 0;
    m.isWatched = pick(1000) == 0;
    movies.push_back(m);
  }
  std::vector<SeriesCompanion> series;
  series.reserve(kSeries);
  for (int i = 0; i < kSeries; ++i) {
    SeriesCompanion s;
    s.seriesId = QString::number(300000 + i);
    s.name = QStringLiteral("Series %1").arg(pick(1000000));
    s.cover = imageBase + QStringLiteral("/covers/%1.jpg").arg(i);
    s.lastModified = timestamp();
    s.categoryId = QString::number(401 + pick(100));
    s.isFavourite = pick(1000) == 0;
    s.isWatched = pick(500) == 0;
    series.push_back(s);
  }
  // One transaction covers all three kinds. The coroutine refers to the local vectors, which stay
  // alive because waitFor returns only when it has finished.
  QCoro::waitFor(db.transaction([&](CatalogueDatabase& tx) -> QCoro::Task<> {
    co_await tx.insertAll(std::move(channels));
    co_await tx.insertAll(std::move(movies));
    co_await tx.insertAll(std::move(series));
  }));
}

// Uses services of its own and shuts them down before returning, so the driver does not hold them
// open while the app processes run.
void storeAccount(const QString& server) {
  AppServices::Options options;
  options.useKeyring = false;
  AppServices services(options);
  AccountStore store(services.accounts());
  bench::storeSignedInAccount(store, server);
  services.shutDown(5000);
}

// Takes the element at half the count: the fourth of seven sorted runs. An even count would give
// the upper of the middle two, and an empty list is not allowed.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int runDriver(int argc, char** argv) {
  QTemporaryDir home;
  // Comes before the application object and every folder lookup, so that these already see the
  // temporary home.
  bench::isolateEnvironment(home);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvane"));

  // The account's server, the images and the metadata service: connections accepted, never answered.
  bench::SilentServer silent;
  const QString origin = silent.origin();
  // Child processes inherit these variables, so they must be set before the first start.
  qputenv("TORVANE_METADATA_API_ORIGIN", origin.toUtf8());
  qputenv("TORVANE_METADATA_IMAGE_ORIGIN", origin.toUtf8());

  // SQLite creates a missing file but not a missing folder.
  QDir().mkpath(Folders::documents());
  {
    QElapsedTimer timer;
    timer.start();
    CatalogueDatabase db;
    generateCatalogue(db, origin);
    // Closed before the first run, so the app process has the file to itself.
    QCoro::waitFor(db.close());
    std::printf("generated catalogue: %d channels, %d movies, %d series in %.0f ms\n", kChannels, kMovies,
                kSeries, double(timer.elapsed()));
  }
  storeAccount(origin);

  std::vector<double> firstFrame;
  std::vector<double> homeRows;
  for (int run = 0; run < kRuns; ++run) {
    QProcess app;
    // The child's errors go straight to the terminal; its standard output is kept for reading the
    // TIMES line.
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    QObject::connect(&app, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that could not be started never emits finished, so errors end the loop as well.
    QObject::connect(&app, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // Read before start(), so creating the process counts towards both figures.
    const qint64 started = nowMs();
    app.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--app")});
    loop.exec();
    // Connections held from this run are dropped so that they do not pile up over the next ones.
    silent.dropConnections();
    const QByteArray output = app.readAllStandardOutput();
    // Other output may come before the times, so the last match counts. With no match the line is
    // empty, splits into one word and fails the size check.
    const qsizetype at = output.lastIndexOf("TIMES ");
    const QByteArray line = at < 0 ? QByteArray() : output.mid(at).split('\n').first().trimmed();
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 3) {
      std::fprintf(stderr, "run %d: the app reported no times (exit %d): %s\n", run + 1, app.exitCode(),
                   output.constData());
      return 1;
    }
    // A start at 1000 with readings 1180 and 1450 gives 180 ms to the first frame and 450 ms to
    // the home rows.
    firstFrame.push_back(double(words[1].toLongLong() - started));
    homeRows.push_back(double(words[2].toLongLong() - started));
    std::printf("run %d: first frame %.0f ms, home rows %.0f ms\n", run + 1, firstFrame.back(),
                homeRows.back());
    std::fflush(stdout);
  }
  // The two medians are taken separately and may come from different runs.
  std::printf("RESULT first_frame_ms=%.0f home_rows_ms=%.0f\n", median(firstFrame), median(homeRows));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Decided before any Qt application object exists, since each part creates its own.
  if (argc > 1 && QByteArray(argv[1]) == "--app") return runApp(argc, argv);
  return runDriver(argc, argv);
}

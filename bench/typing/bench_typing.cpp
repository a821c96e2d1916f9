// Times typing in the search fields of the catalogue screens on a full-size stored catalogue
// (50,000 channels, 150,000 movies, 30,000 series; offscreen, 1600 x 1000): Live TV's channel
// filter, the global search and the movies grid. Each screen is opened as the app opens it, the
// field is clicked, and 30 keys are posted to the event loop, the first right after the screen
// has loaded; each is timed from the posting of the key to the end of the paint that shows its
// results (the results view's paint, or the field's when the results stay the same). After every
// key the shown results are compared with a plain filter of the same rows.
// Also prints the process's resident memory before Live TV opens, while it is open and after.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../common/bench_account.h"
#include "../common/bench_environment.h"
#include "accounts/account_login_result.h"
#include "accounts/account_store.h"
#include "accounts/server_address.h"
#include "catalogue/catalogue_database.h"
#include "core/search_text.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "core/widgets/theme.h"
#include "library/livetv/live_tv_screen_state.h"
#include "library/screens/live_tv_screen.h"
#include "library/screens/search_screen.h"
#include "library/startup/app_services.h"
#include "library/startup/main_road.h"
#include "library/widgets/programme_guide_view.h"
#include "library/widgets/search_header.h"
#include "library/widgets/search_message_view.h"
#include "library/widgets/search_result_group.h"
#include "platform/async.h"
#include "platform/folders.h"
#include "titles/screens/movies_screen.h"
#include "titles/screens/poster_grid_view.h"

using namespace torvane;

namespace {

constexpr int kChannels = 50000;
constexpr int kMovies = 150000;
constexpr int kSeries = 30000;

const char* const kFirst[] = {"Alpha",  "Bravo", "Cosmo", "Delta", "Echo",  "France", "Global", "Hello",
                              "Italia", "Jazz",  "Kino",  "Luna",  "Metro", "Nova",   "Orbit",  "Prime",
                              "Retro",  "Sky",   "Terra", "Urban", "Vista", "World",  "Xtra",   "Yes"};
const char* const kSecond[] = {"News",   "Sport",  "Movies", "Music", "Kids",   "Docs",   "Cinema",
                               "Comedy", "Drama",  "Action", "Life",  "Travel", "Food",   "Science",
                               "Nature", "Series", "Family", "Live",  "Gold",   "Classic"};

QString titleName(std::mt19937& random, const char* tail) {
  const auto pick = [&](int n) { return int(random() % unsigned(n)); };
  return QStringLiteral("%1 %2 %3%4")
      .arg(QLatin1String(kFirst[pick(std::size(kFirst))]), QLatin1String(kSecond[pick(std::size(kSecond))]))
      .arg(pick(10000))
      .arg(QLatin1String(tail));
}

void generateCatalogue(CatalogueDatabase& db, const QString& imageBase) {
  std::mt19937 random(11);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  auto timestamp = [&] { return QString::number(1500000000 + pick(230000000)); };
  std::vector<ChannelCategoriesCompanion> categories;
  for (int i = 1; i <= 100; ++i) {
    ChannelCategoriesCompanion c;
    c.categoryId = QString::number(i);
    c.categoryName = QStringLiteral("Live group %1").arg(i);
    c.type = QStringLiteral("live");
    categories.push_back(c);
  }
  std::vector<ChannelsCompanion> channels;
  channels.reserve(kChannels);
  for (int i = 0; i < kChannels; ++i) {
    ChannelsCompanion c;
    c.streamId = QString::number(100000 + i);
    c.name = titleName(random, pick(3) == 0 ? " HD" : "");
    c.streamIcon = imageBase + QStringLiteral("/live/%1.png").arg(i);
    const int category = 1 + pick(100);
    c.categoryId = QString::number(category);
    c.categoryName = QStringLiteral("Live group %1").arg(category);
    c.tvArchive = pick(4) == 0 ? 1 : 0;
    c.isFavourite = pick(500) == 0;
    channels.push_back(c);
  }
  std::vector<MoviesCompanion> movies;
  movies.reserve(kMovies);
  for (int i = 0; i < kMovies; ++i) {
    MoviesCompanion m;
    m.streamId = QString::number(200000 + i);
    m.name = titleName(random, pick(5) == 0 ? " (1999)" : "");
    m.streamIcon = imageBase + QStringLiteral("/posters/%1.jpg").arg(i);
    m.rating = QString::number(pick(100) / 10.0, 'f', 1);
    m.added = timestamp();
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
    s.name = titleName(random, "");
    s.cover = imageBase + QStringLiteral("/covers/%1.jpg").arg(i);
    s.lastModified = timestamp();
    s.categoryId = QString::number(401 + pick(100));
    series.push_back(s);
  }
  QCoro::waitFor(db.transaction([&](CatalogueDatabase& tx) -> QCoro::Task<> {
    co_await tx.insertAll(std::move(categories));
    co_await tx.insertAll(std::move(channels));
    co_await tx.insertAll(std::move(movies));
    co_await tx.insertAll(std::move(series));
  }));
}

void storeAccount(AppServices& services, const QString& server) {
  AccountStore store(services.accounts());
  bench::storeSignedInAccount(store, server);
}

// A line of /proc/self/status in MB ("VmRSS", "RssAnon": the heap and other private memory,
// "RssFile": mapped files, libraries and the catalogue's mapped pages among them).
double statusMb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
  }
  return 0;
}

double residentMb() {
  return statusMb("VmRSS");
}

std::string residentParts() {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f/%.0f", statusMb("RssAnon"), statusMb("RssFile"));
  return text;
}

// Runs the event loop until `done` holds, checking after each pass. The loop sleeps between events
// as the app's does: processEvents with a time limit drops WaitForMoreEvents and spins, and a
// spinning thread on a busy machine waits behind others for the processor at every wakeup, which
// the app's sleeping thread does not. The tick bounds each sleep.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 120000) {
  QElapsedTimer timer;
  timer.start();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.start(2);
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // As the app's event loop does: processEvents alone, outside a running loop, never deletes
    // what deleteLater() marked, so a closed screen would live on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

// Counts the paints each watched widget has begun.
class PaintCounter : public QObject {
 public:
  void watch(QWidget* widget) {
    widget->installEventFilter(this);
    counts_[widget] = 0;
  }
  int count(QWidget* widget) const { return counts_.value(widget); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++counts_[watched];
    return false;
  }

 private:
  QHash<QObject*, int> counts_;
};

// One key of a typing script: a character, or a backspace.
struct Key {
  QChar character;  // null: backspace
};

std::vector<Key> script(const std::vector<QString>& parts) {
  // "+text" types text, "-n" presses backspace n times.
  std::vector<Key> keys;
  for (const QString& part : parts) {
    if (part.startsWith(u'+')) {
      for (QChar c : part.mid(1)) keys.push_back({c});
    } else {
      for (int i = 0; i < part.mid(1).toInt(); ++i) keys.push_back({QChar()});
    }
  }
  return keys;
}

// What a screen under test gives the driver.
struct Subject {
  QLineEdit* field = nullptr;
  std::function<QWidget*()> resultsView;         // the view whose paint shows the results now
  std::function<QStringList()> shown;            // the results shown now
  std::function<QStringList()> signature;        // a cheap sign of them: their count and the first
  std::function<QStringList(QString)> expected;  // a plain filter of the same rows for this text
};

struct Timings {
  std::vector<double> ms;
  bool identical = true;
  double percentile(double p) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const size_t at = std::min(sorted.size() - 1, size_t(std::ceil(p * double(sorted.size())) - 1));
    return sorted[at];
  }
  double max() const { return *std::max_element(ms.begin(), ms.end()); }
};

Timings typeInto(const char* name, const Subject& subject, const std::vector<Key>& keys,
                 PaintCounter& paints) {
  Timings timings;
  // Profiling aid: BENCH_TYPING_ONLY=live|search|grid types into that screen only.
  const QByteArray only = qgetenv("BENCH_TYPING_ONLY");
  if (!only.isEmpty() && only != name) {
    timings.ms.push_back(0);
    return timings;
  }
  QTest::mouseClick(subject.field, Qt::LeftButton, {},
                    QPoint(subject.field->width() / 2, subject.field->height() / 2));
  QCoreApplication::processEvents();
  if (!subject.field->hasFocus()) std::fprintf(stderr, "%s: the field did not take the focus\n", name);
  for (size_t k = 0; k < keys.size(); ++k) {
    const Key key = keys[k];
    const QStringList before = subject.signature();
    const QString textBefore = subject.field->text();
    const QString textAfter =
        key.character.isNull() ? textBefore.left(textBefore.size() - 1) : textBefore + key.character;
    const int fieldPaints = paints.count(subject.field);
    QWidget* viewBefore = subject.resultsView();
    const int viewPaints = paints.count(viewBefore);
    QWidget* target = QApplication::focusWidget();
    const int code = key.character.isNull()  ? Qt::Key_Backspace
                     : key.character == u' ' ? Qt::Key_Space
                                             : Qt::Key_A + (key.character.toUpper().unicode() - 'A');
    const QString text = key.character.isNull() ? QString() : QString(key.character);
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, code, Qt::NoModifier, text));
    bool ok = waitFor([&] { return subject.field->text() == textAfter; }, 10000);
    const QStringList after = subject.signature();
    // The paint that shows the results: the results view's when they changed, else the field's.
    ok = ok && waitFor(
                   [&] {
                     QWidget* view = subject.resultsView();
                     if (after == before) return paints.count(subject.field) > fieldPaints;
                     return paints.count(view) > (view == viewBefore ? viewPaints : 0);
                   },
                   10000);
    QCoreApplication::processEvents();  // ends the pass that paints
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (!ok) std::fprintf(stderr, "%s: key %zu was not shown\n", name, k + 1);
    timings.ms.push_back(ms);
    const QStringList shown = subject.shown();
    const QStringList expected = subject.expected(textAfter);
    if (shown != expected) {
      timings.identical = false;
      std::fprintf(stderr, "%s: after \"%s\" %lld shown, %lld expected\n", name, qPrintable(textAfter),
                   static_cast<long long>(shown.size()), static_cast<long long>(expected.size()));
    }
    std::printf("  %s key %2zu \"%s\": %lld results, %.2f ms\n", name, k + 1, qPrintable(textAfter),
                static_cast<long long>(shown.size()), ms);
  }
  return timings;
}

bool plainMatch(const QString& name, const QString& text) {
  return searchFold(name).contains(searchFold(text.trimmed()));
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  bench::isolateEnvironment(home);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvane"));
  Theme::current().applyTo(application);  // the scroll bars, palette and fonts the app paints with

  // The account's server and the images: connections accepted, never answered.
  bench::SilentServer silent;
  const QString origin = silent.origin();
  qputenv("TORVANE_METADATA_API_ORIGIN", origin.toUtf8());
  qputenv("TORVANE_METADATA_IMAGE_ORIGIN", origin.toUtf8());

  QDir().mkpath(Folders::documents());
  {
    QElapsedTimer timer;
    timer.start();
    CatalogueDatabase db;
    generateCatalogue(db, origin);
    QCoro::waitFor(db.close());
    std::printf("generated catalogue: %d channels, %d movies, %d series in %.0f ms\n", kChannels, kMovies,
                kSeries, double(timer.elapsed()));
  }

  AppServices::Options options;
  options.useKeyring = false;
  auto services = std::make_unique<AppServices>(options);
  storeAccount(*services, origin);
  auto window = std::make_unique<QWidget>();
  window->resize(1600, 1000);
  AppRoot* root = runAppRoot(window.get(), new QWidget);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) std::fprintf(stderr, "the window was not shown\n");
  Navigator* navigator = root->navigator();
  PaintCounter paints;

  // Live TV.
  const double rssBefore = residentMb();
  const std::string partsBefore = residentParts();
  auto* live = new LiveTvScreen(*services, services->routes(), PreviewPlayerFactory::headless());
  navigator->open(live);
  if (!waitFor([&] { return !live->state().isLoading() && live->guide()->isVisible(); })) {
    std::fprintf(stderr, "Live TV did not load\n");
    return 1;
  }
  const double rssLiveOpen = residentMb();
  const std::string partsLiveOpen = residentParts();
  paints.watch(live->searchField());
  paints.watch(live->guide()->viewport());
  Subject liveSubject;
  liveSubject.field = live->searchField();
  liveSubject.resultsView = [live] { return live->guide()->viewport(); };
  liveSubject.shown = [live] {
    QStringList ids;
    const ChannelListView& view = live->guide()->shownChannels();
    for (qsizetype i = 0; i < view.size(); ++i) ids << view.at(i).streamId;
    return ids;
  };
  liveSubject.signature = [live] {
    const ChannelListView& view = live->guide()->shownChannels();
    QStringList ids{QString::number(view.size())};
    for (qsizetype i = 0; i < view.size() && i < 50; ++i) ids << view.at(i).streamId;
    return ids;
  };
  liveSubject.expected = [live](const QString& text) {
    QStringList ids;
    for (const Channel& channel : live->state().channels())
      if (plainMatch(channel.name, text)) ids << channel.streamId;
    return ids;
  };
  const Timings liveTimings =
      typeInto("live", liveSubject, script({"+sport 1", "-7", "+qzx", "-3", "+news 42", "-3"}), paints);
  // Closed, not covered: the memory after it is the app's without the screen.
  QPointer<LiveTvScreen> closing(live);
  navigator->replace(new QWidget);
  if (!waitFor([&] { return !closing && runningDetachedTasks() == 0; }, 30000)) {
    std::fprintf(stderr, "Live TV was not gone 30 s after it closed\n");
    return 1;
  }
  const double rssLiveClosed = residentMb();
  const std::string partsLiveClosed = residentParts();

  // Global search.
  auto* search =
      qobject_cast<SearchScreen*>(services->routes().searchScreen(QString(), SearchMediaFilter::all));
  navigator->open(search);
  if (!waitFor([&] { return !search->isLoading(); })) {
    std::fprintf(stderr, "the search did not load\n");
    return 1;
  }
  paints.watch(search->header()->field());
  Subject searchSubject;
  searchSubject.field = search->header()->field();
  // The body shows the start view, the results or the no-results view: the paint of the one shown.
  searchSubject.resultsView = [search]() -> QWidget* {
    QWidget* page = search->currentContent();
    if (auto* area = qobject_cast<QScrollArea*>(page)) return area->viewport();
    return page;
  };
  searchSubject.shown = [search] {
    QStringList titles;
    for (SearchResultGroup* group : search->groups()) {
      if (!group->isVisible()) continue;
      titles << group->title();
      for (const SearchResultGroup::Entry& card : group->cards()) titles << card.data.title;
    }
    return titles;
  };
  searchSubject.signature = searchSubject.shown;
  searchSubject.expected = [search](const QString& text) {
    QStringList titles;
    if (text.trimmed().isEmpty()) return titles;
    const auto group = [&](const QString& title, const auto& rows) {
      QStringList names;
      for (const auto& row : rows) {
        if (names.size() == 20) break;
        if (plainMatch(row.name, text)) names << row.name;
      }
      if (!names.isEmpty()) titles << title << names;
    };
    group(QStringLiteral("Live Channels"), search->catalogue().channels());
    group(QStringLiteral("MOVIES"), search->catalogue().movies());
    group(QStringLiteral("SERIES"), search->catalogue().series());
    return titles;
  };
  paints.watch(search->startView());
  paints.watch(search->noResultsView());
  for (QScrollArea* area : search->findChildren<QScrollArea*>()) paints.watch(area->viewport());
  const Timings searchTimings =
      typeInto("search", searchSubject, script({"+alpha n", "-7", "+qzx", "-3", "+news 42", "-3"}), paints);
  navigator->open(new QWidget);
  waitFor([&] { return runningDetachedTasks() == 0; }, 30000);

  // Movies grid.
  auto* movies = qobject_cast<MoviesScreen*>(services->routes().moviesScreen());
  navigator->open(movies);
  if (!waitFor([&] {
        return !movies->isLoading() && movies->model()->rowCount() >= kMovies * 9 / 10 &&
               runningDetachedTasks() == 0;
      })) {
    std::fprintf(stderr, "the movies did not load\n");
    return 1;
  }
  paints.watch(movies->searchField());
  paints.watch(movies->grid()->viewport());
  Subject gridSubject;
  gridSubject.field = movies->searchField();
  gridSubject.resultsView = [movies]() -> QWidget* {
    QWidget* page = movies->gridStack()->currentWidget();
    return page == movies->grid() ? movies->grid()->viewport() : page;
  };
  paints.watch(movies->emptyState());
  gridSubject.shown = [movies] {
    QStringList ids;
    auto* model = movies->model();
    for (int i = 0; i < model->rowCount(); ++i) ids << model->rowAt(i).streamId;
    return ids;
  };
  gridSubject.signature = [movies] {
    auto* model = movies->model();
    QStringList ids{QString::number(model->rowCount())};
    for (int i = 0; i < model->rowCount() && i < 50; ++i) ids << model->rowAt(i).streamId;
    return ids;
  };
  gridSubject.expected = [movies](const QString& text) {
    QStringList ids;
    const TitleRows<Movy>& rows = movies->model()->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
      const Movy row = rows.at(i);
      if (plainMatch(row.name, text)) ids << row.streamId;
    }
    return ids;
  };
  const Timings gridTimings = typeInto(
      "grid", gridSubject, script({"+sky go", "-6", "+qzx", "-3", "+prime d", "-7", "+k", "-1"}), paints);
  navigator->open(new QWidget);
  waitFor([&] { return runningDetachedTasks() == 0; }, 30000);

  std::printf("MEMORY rss_before_live_mb=%.0f rss_live_open_mb=%.0f rss_after_live_mb=%.0f\n", rssBefore,
              rssLiveOpen, rssLiveClosed);
  std::printf("MEMORY anon/file mb: before %s, open %s, after %s\n", partsBefore.c_str(),
              partsLiveOpen.c_str(), partsLiveClosed.c_str());
  std::printf("targets: every p95 <= 16 ms, every max <= 33 ms\n");
  std::printf(
      "RESULT live_filter_ms_p95=%.2f live_filter_ms_max=%.2f search_ms_p95=%.2f search_ms_max=%.2f "
      "grid_filter_ms_p95=%.2f grid_filter_ms_max=%.2f identical=%d\n",
      liveTimings.percentile(0.95), liveTimings.max(), searchTimings.percentile(0.95), searchTimings.max(),
      gridTimings.percentile(0.95), gridTimings.max(),
      liveTimings.identical && searchTimings.identical && gridTimings.identical ? 1 : 0);
  window.reset();
  services->shutDown(10000);
  return 0;
}

// Times the reading of large outside answers through the code the screens use (Release,
// offscreen): a get_series_info answer of 80,000 seasons with an episode each, a 5 MB metadata
// details answer, and a user-info and a short-guide answer of 100,000 keys each, each also at a
// tenth of its size. Then opens a series details page in the app's window, over another screen as
// the app does, on the 80,000-season answer served from 127.0.0.1, and watches the UI thread with a
// 1 ms timer from the page's opening until it shows the answer with its whole season strip laid
// out: the longest gap between two ticks is the UI thread's longest stall while the page fetches,
// reads and shows the answer. The same page over an answer of 8 seasons is timed first, for what
// opening the page costs whatever the answer's size.
// Prints one line per answer and a RESULT line last.
#include <httplib.h>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../common/bench_account.h"
#include "../common/bench_environment.h"
#include "accounts/account_login_result.h"
#include "accounts/account_store.h"
#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "accounts/user_info.h"
#include "core/artwork_cache.h"
#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "core/widgets/theme.h"
#include "library/livetv/short_epg_reader.h"
#include "platform/async.h"
#include "platform/async_mutex.h"
#include "platform/json.h"
#include "platform/preferences_store.h"
#include "platform/secret_protector.h"
#include "titles/metadata_details.h"
#include "titles/metadata_documents.h"
#include "titles/screens/season_strip.h"
#include "titles/screens/series_details_screen.h"
#include "titles/series_details_values.h"

using namespace torvane;

namespace {

constexpr int kRuns = 5;       // page openings
constexpr int kReadRuns = 15;  // reads of each size

std::string seriesAnswer(int seasons) {
  std::string body = R"({"info":{"name":"Long series","plot":"Many seasons.","rating":"7.5"},"seasons":[)";
  for (int i = 1; i <= seasons; ++i) {
    if (i > 1) body += ',';
    body += R"({"season_number":)" + std::to_string(i) + "}";
  }
  body += R"(],"episodes":{)";
  for (int i = 1; i <= seasons; ++i) {
    if (i > 1) body += ',';
    const std::string n = std::to_string(i);
    body += '"' + n + R"(":[{"id":")" + n + R"(","episode_num":1}])";
  }
  return body + "}}";
}

// A details record of about `bytes`: the usual fields, then cast, crew and images until it is large.
std::string metadataAnswer(size_t bytes) {
  std::string body =
      R"({"id":27205,"name":"Long series","overview":"A long overview.","first_air_date":"2010-07-15",)"
      R"("vote_average":8.4,"genres":[{"id":18,"name":"Drama"}],"credits":{"cast":[)";
  for (int i = 0; body.size() < bytes / 2; ++i) {
    if (i > 0) body += ',';
    body += R"({"id":)" + std::to_string(i) + R"(,"name":"Actor )" + std::to_string(i) +
            R"(","character":"Role )" + std::to_string(i) + R"(","profile_path":"/p)" + std::to_string(i) +
            R"(.jpg","order":)" + std::to_string(i) + "}";
  }
  body += R"(]},"images":{"backdrops":[)";
  for (int i = 0; body.size() < bytes; ++i) {
    if (i > 0) body += ',';
    body +=
        R"({"file_path":"/b)" + std::to_string(i) + R"(.jpg","width":1920,"height":1080,"vote_average":5.3})";
  }
  return body + "]}}";
}

std::string userInfoAnswer(int keys) {
  std::string body = R"({"user_info":{"username":"bench","auth":1,"status":"Active","exp_date":"1893456000")";
  for (int i = 0; i < keys; ++i)
    body += R"(,"extra_)" + std::to_string(i) + R"(":")" + std::to_string(i) + '"';
  return body + R"(},"server_info":{"url":"127.0.0.1","port":"80","timezone":"UTC"}})";
}

std::string shortEpgAnswer(int keys) {
  std::string body = R"({"epg_listings":[)";
  for (int i = 0; i < 200; ++i) {
    if (i > 0) body += ',';
    body += R"({"id":")" + std::to_string(i) + R"(","title":"UHJvZ3JhbW1l","start_timestamp":")" +
            std::to_string(1735689600 + i * 1800) + R"(","stop_timestamp":")" +
            std::to_string(1735689600 + (i + 1) * 1800) + R"("})";
  }
  body += ']';
  for (int i = 0; i < keys; ++i) body += R"(,"k)" + std::to_string(i) + R"(":)" + std::to_string(i);
  return body + '}';
}

// Overwrites more memory than the processor's caches hold. An answer is read once, as it comes
// in: a read repeated at once would find a small answer and the reader's buffers still in the
// caches, a large one not, and the two sizes would not be compared alike.
void evictCaches() {
  static std::vector<unsigned char> junk(size_t(128) << 20);
  for (size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<unsigned char>(junk[i] + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// Times the two sizes of one answer read in turn, each read after the caches are cleared, and
// gives the median of each after a first pair that is not counted. Reading them in turn lets both
// sizes meet the machine in the same state: on a busy machine, a size read only while a build
// links would otherwise make the ratio of the two a figure of the build.
using Read = std::function<void()>;

struct Timed {
  double fullMs;
  double tenthMs;
};

Timed timeInTurn(const Read& readFull, const Read& readTenth, int runs) {
  readFull();
  readTenth();
  std::vector<double> full;
  std::vector<double> tenth;
  const auto timed = [](const Read& read) {
    evictCaches();
    QElapsedTimer timer;
    timer.start();
    read();
    return double(timer.nsecsElapsed()) / 1e6;
  };
  for (int run = 0; run < runs; ++run) {
    full.push_back(timed(readFull));
    tenth.push_back(timed(readTenth));
  }
  std::sort(full.begin(), full.end());
  std::sort(tenth.begin(), tenth.end());
  return {full[full.size() / 2], tenth[tenth.size() / 2]};
}

// The machine's load averages (1, 5, 15 minutes), printed beside the figures: the machine is shared.
std::string loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return "unknown";
  const QList<QByteArray> fields = file.readLine().split(' ');
  return fields.size() < 3 ? "unknown"
                           : QByteArray(fields[0] + " " + fields[1] + " " + fields[2]).toStdString();
}

QByteArray bytesOf(const std::string& text) {
  return QByteArray(text.data(), qsizetype(text.size()));
}

Read readSeries(const QByteArray& body) {
  Sery row;
  row.seriesId = QStringLiteral("77");
  return [body, row] {
    const std::optional<SeriesInfo> info = readSeriesInfo(body, row);
    if (!info || info->seasons.isEmpty()) std::abort();
  };
}

Read readMetadata(const QByteArray& body) {
  return [body] {
    const std::optional<Json> data = parseJson(body);
    if (!data) std::abort();
    // As the metadata client reads a details answer: reduced to the record it stores and shows.
    const QString origin = QStringLiteral("http://127.0.0.1");
    const std::optional<MetadataDetails> details =
        MetadataDetails::fromData(normalizeDetailsAnswer(*data, u"en-US", origin), origin);
    if (!details || details->cast().isEmpty() || details->gallery().isEmpty()) std::abort();
  };
}

Read readUserInfo(const QByteArray& body) {
  return [body] {
    // As the sign-in reads the answer.
    const std::optional<UserInfoResponse> response = UserInfoResponse::fromAnswer(body);
    if (!response || response->userInfo.username != QLatin1String("bench")) std::abort();
  };
}

Read readShortEpg(const QByteArray& body) {
  return [body] {
    const std::optional<Json> data = parseJson(body);
    if (!data) std::abort();
    if (readShortEpgAnswer(ShortEpgBody(*data)).size() != 200) std::abort();
  };
}

void storeAccount(const AccountServices& services, const QString& server) {
  AccountStore store(services);
  bench::storeSignedInAccount(store, server);
}

// The calling thread's time on a CPU and waiting for one, in ms: what a stall was made of. A gap
// longer than the two together was spent blocked (a lock, or Qt's thread pool finishing a fill).
struct ThreadTimes {
  double cpuMs = 0;
  double queuedMs = 0;  // runnable but not running; -1 where the kernel keeps no schedstat
  static ThreadTimes now() {
    static const int schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    ThreadTimes t;
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    t.cpuMs = double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6;
    char text[96] = {};
    unsigned long long onCpu = 0;
    unsigned long long queued = 0;
    t.queuedMs = schedstat >= 0 && pread(schedstat, text, sizeof text - 1, 0) > 0 &&
                         std::sscanf(text, "%llu %llu", &onCpu, &queued) == 2
                     ? double(queued) / 1e6
                     : -1;
    return t;
  }
};

struct PageRun {
  double stallMs = 0;  // longest gap between two ticks from the page's opening to its last chip laid out
  ThreadTimes stallSpent;  // of that gap: on a CPU, and waiting for one
  double loadMs = 0;   // from the page's creation to the answer in the page
  double stripMs = 0;  // from the page's creation to the season strip laid out to its last chip
  qsizetype seasons = 0;
};

bool stripLaidOut(const SeriesDetailsScreen& page) {
  const SeasonStrip* strip = page.seasonStrip();
  return strip && strip->chipCount() > 0 && !strip->chipRect(strip->chipCount() - 1).isEmpty();
}

// Watches the UI thread with a 1 ms timer from the page's creation until it shows the answer
// with every chip of its season strip laid out and painted: the page's whole work on the answer.
// The page opens as the app opens it: made, then pushed onto the navigator of the shown window.
PageRun openSeriesPage(const TitleScreenServices& titleServices, Navigator& navigator) {
  Sery row;
  row.seriesId = QStringLiteral("77");
  row.name = QStringLiteral("Long series");
  PageRun run;
  QElapsedTimer clock;
  clock.start();
  qint64 lastTickNs = clock.nsecsElapsed();
  ThreadTimes lastTick = ThreadTimes::now();
  SeriesDetailsScreen* page = nullptr;
  QTimer ticks;
  ticks.setInterval(1);
  QEventLoop loop;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const ThreadTimes tick = ThreadTimes::now();
    if (double(now - lastTickNs) / 1e6 > run.stallMs) {
      run.stallMs = double(now - lastTickNs) / 1e6;
      run.stallSpent = {tick.cpuMs - lastTick.cpuMs, tick.queuedMs < 0 ? -1 : tick.queuedMs - lastTick.queuedMs};
    }
    lastTickNs = now;
    lastTick = tick;
    if (!page || page->isLoading()) return;
    if (run.loadMs == 0) run.loadMs = double(now) / 1e6;
    // One tick more after the last chip is laid out: the paint that shows it has run by then.
    if (run.stripMs > 0) {
      loop.quit();
    } else if (stripLaidOut(*page)) {
      run.stripMs = double(now) / 1e6;
    }
  });
  ticks.start();
  page = new SeriesDetailsScreen(row, titleServices);
  navigator.open(page);
  QTimer deadline;  // ends with the page; a single-shot timer would outlive it by a minute
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [] {
    std::fprintf(stderr, "the series page did not show the answer within 60 s\n");
    std::exit(2);
  });
  deadline.start(60000);
  loop.exec();
  ticks.stop();
  run.seasons = page->seasons().size();
  navigator.pop();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  bench::isolateEnvironment(home);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvane"));
  Theme::current().applyTo(application);  // the style, palette and fonts the app paints with

  const std::string series = seriesAnswer(80000);
  struct Reading {
    const char* name;
    Timed timed;
  };
  const Reading readings[] = {
      {"series_info_80k_seasons",
       timeInTurn(readSeries(bytesOf(series)), readSeries(bytesOf(seriesAnswer(8000))), kReadRuns)},
      {"metadata_5mb", timeInTurn(readMetadata(bytesOf(metadataAnswer(5u << 20))),
                                  readMetadata(bytesOf(metadataAnswer(512u << 10))), kReadRuns)},
      {"user_info_100k_keys", timeInTurn(readUserInfo(bytesOf(userInfoAnswer(100000))),
                                         readUserInfo(bytesOf(userInfoAnswer(10000))), kReadRuns)},
      {"short_epg_100k_keys", timeInTurn(readShortEpg(bytesOf(shortEpgAnswer(100000))),
                                         readShortEpg(bytesOf(shortEpgAnswer(10000))), kReadRuns)},
  };
  double parseMax = 0;
  double ratioMax = 0;
  const char* slowest = "";
  for (const Reading& r : readings) {
    const double ratio = r.timed.fullMs / std::max(r.timed.tenthMs, 0.001);
    std::printf("%s: %.1f ms (a tenth of it: %.1f ms, ratio %.1f)\n", r.name, r.timed.fullMs, r.timed.tenthMs,
                ratio);
    if (r.timed.fullMs > parseMax) slowest = r.name;
    parseMax = std::max(parseMax, r.timed.fullMs);
    ratioMax = std::max(ratioMax, ratio);
  }
  std::printf("slowest read: %s; load while reading: %s\n", slowest, loadAverage().c_str());
  std::printf("series answer: %.1f MB\n", double(series.size()) / (1 << 20));

  // The player API on its own thread, so that serving the answer takes nothing from the UI thread.
  httplib::Server server;
  // The same page over an answer of a few seasons: what opening the page costs whatever its size.
  const std::string fewSeasons = seriesAnswer(8);
  std::atomic<bool> serveFew = false;
  server.Get("/player_api.php", [&](const httplib::Request&, httplib::Response& res) {
    // With a charset cpp-httplib sends the answer as it is (for plain "application/json" it
    // brotli-compresses large answers at its slowest setting before the first byte).
    res.set_content(serveFew ? fewSeasons : series, "application/json; charset=utf-8");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  double stallMax = 0;
  {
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
    storeAccount(services.accounts, QStringLiteral("http://127.0.0.1:%1").arg(port));
    QWidget window;
    window.resize(1600, 1000);
    Navigator& navigator = *runAppRoot(&window, new QWidget)->navigator();  // over a plain first screen
    window.show();
    QCoreApplication::processEvents();
    // A first page is opened and not counted: the process's first widgets load fonts and styles.
    serveFew = true;
    (void)openSeriesPage(services, navigator);
    PageRun fewWorst;
    for (int run = 0; run < kRuns; ++run) {
      const PageRun page = openSeriesPage(services, navigator);
      if (page.stallMs > fewWorst.stallMs) fewWorst = page;
    }
    std::printf("series page of 8 seasons: longest UI stall %.1f ms (%.1f on a CPU, %.1f waiting for one)\n",
                fewWorst.stallMs, fewWorst.stallSpent.cpuMs, fewWorst.stallSpent.queuedMs);
    serveFew = false;
    for (int run = 0; run < kRuns; ++run) {
      const PageRun page = openSeriesPage(services, navigator);
      std::printf(
          "series page: longest UI stall %.1f ms (%.1f on a CPU, %.1f waiting for one), answer in the page "
          "after %.0f ms, strip of %lld seasons laid out after %.0f ms\n",
          page.stallMs, page.stallSpent.cpuMs, page.stallSpent.queuedMs, page.loadMs,
          static_cast<long long>(page.seasons), page.stripMs);
      stallMax = std::max(stallMax, page.stallMs);
    }
    waitForDetachedTasks(30000);
  }
  server.stop();
  serving.join();
  std::printf("load at the end: %s\n", loadAverage().c_str());
  std::printf("RESULT parse_ms_max=%.1f ui_block_ms_max=%.1f scale_ratio=%.2f\n", parseMax, stallMax,
              ratioMax);
  return 0;
}

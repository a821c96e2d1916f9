// Memory over open/close cycles of the movie player: each cycle shows a movie player, waits
// until the film plays, closes the player and lets its deferred deletes and detached work end;
// the process's resident size is read after every close. Under a display (QT_QPA_PLATFORM=xcb
// on Xvfb) the player draws through its real video view; without one the engine runs headless.
// Prints one line per cycle and a RESULT line last.
//
//   Xvfb :94 -screen 0 1600x1000x24 & DISPLAY=:94 QT_QPA_PLATFORM=xcb \
//     build/release/bench/movie_cycles/bench_movie_cycles [cycles]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <vector>

#include "accounts/playback_block_state.h"
#include "platform/async.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "player/screens/movie_player_screen.h"
#include "player/video_player.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"
#include "support/test_media.h"

using namespace torvane;

namespace {

struct Sample {
  double rssMb = 0;
  int threads = 0;
  int fds = 0;
};

Sample sample() {
  Sample s;
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly)) {
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmRSS:")) s.rssMb = line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
      if (line.startsWith("Threads:")) s.threads = line.mid(8).trimmed().toInt();
    }
  }
  s.fds =
      int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  test::isolateHomeForProcess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int cycles = argc > 1 ? std::max(2, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
  const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen");
  int result = 0;
  {
    test::HttpTestServer server;
    server.get("^/movie/.*", test::HttpTestServer::file(test::testMedia().mp4.toStdString()));
    test::TempDir dir;
    PreferencesStore prefs(dir.filePath(QStringLiteral("preferences.sqlite")));
    PlaybackBlockState block(prefs);

    MoviePlayerRequest request;
    request.movie.streamId = QStringLiteral("5");
    request.movie.name = QStringLiteral("The Quiet Orchard");
    request.server = server.baseUrl();
    request.userName = QStringLiteral("demo");
    request.password = QStringLiteral("demo");
    request.containerExtension = QStringLiteral("mp4");
    OnDemandPlayerConfig config;
    config.headless = headless;

    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    const Sample start = sample();
    std::vector<Sample> after;
    QElapsedTimer clock;
    for (int i = 0; i < cycles; ++i) {
      clock.start();
      auto* player = new MoviePlayerScreen(request, {prefs, block}, config);
      layout->addWidget(player);
      const bool played = QTest::qWaitFor(
          [&] { return player->engine() && player->engine()->isPlaying() && player->position() > 1.0; },
          30000);
      const qint64 playMs = clock.elapsed();
      player->deleteLater();
      QTest::qWait(50);
      waitForDetachedTasks(30000);
      QTest::qWait(200);  // the engine's own threads wind down
      if (!played) {
        std::fprintf(stderr, "cycle %d: the film did not play\n", i + 1);
        result = 1;
        break;
      }
      after.push_back(sample());
      std::printf("cycle %2d: played after %lld ms, rss %.1f MB, threads %d, fds %d\n", i + 1, playMs,
                  after.back().rssMb, after.back().threads, after.back().fds);
      std::fflush(stdout);
    }
    if (int(after.size()) == cycles) {
      const Sample& first = after.front();
      const Sample& mid = after[after.size() / 2 - 1];
      const Sample& last = after.back();
      std::printf(
          "RESULT mode=%s cycles=%d rss_start_mb=%.1f rss_after_1_mb=%.1f rss_after_%d_mb=%.1f "
          "rss_after_%d_mb=%.1f growth_after_first_mb=%.1f threads_start=%d threads_end=%d fds_start=%d "
          "fds_end=%d\n",
          headless ? "headless" : "video-view", cycles, start.rssMb, first.rssMb, int(after.size() / 2),
          mid.rssMb, cycles, last.rssMb, last.rssMb - first.rssMb, start.threads, last.threads, start.fds,
          last.fds);
    }
  }
  HttpClient::closeThreadManager();
  return result;
}

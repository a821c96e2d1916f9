// Times a zap of the live player: from the last key of a burst (a key press delivered to the
// player's window) to the end of the first paint after the new channel's first advanced
// position, for TS and HLS channels of the fake IPTV service on 127.0.0.1, and in the same run
// a bare engine open of the same stream to its first advanced position. The player's own
// overhead is the zap less its designed waits (the 500 ms debounce and the 400 ms settle before
// the open) less the bare open. Prints one line per format and a RESULT line last; run it on a
// busy machine too (the goal must hold there).
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "accounts/account_record.h"
#include "accounts/playback_block_state.h"
#include "fake-iptv-service/fake_iptv_service.h"
#include "platform/async.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "player/screens/live_player_screen.h"
#include "support/temp_home.h"
#include "support/test_media.h"

using namespace torvane;

namespace {

constexpr int kBursts = 20;
constexpr int kZapsPerBurst = 3;
constexpr int kZapGapMs = 100;
constexpr double kDesignedWaitMs = 900;
constexpr double kOverheadGoalMs = 30;

// Runs the window's pending paint itself, so the time after it is the end of the paint.
class PaintEnd : public QObject {
 public:
  std::function<void()> onPainted;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::UpdateRequest || inside_) return false;
    inside_ = true;
    watched->event(event);
    inside_ = false;
    if (onPainted) onPainted();
    return true;
  }

 private:
  bool inside_ = false;
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// Runs the event loop as the app does, blocked until the next event: a wait that polls with
// sleeps in between (QTest::qWaitFor) would add up to 10 ms of its own to each step of a zap.
bool waitFor(const std::function<bool()>& condition, int ms = 30000) {
  QTimer deadline;  // also wakes the loop at the end
  deadline.setSingleShot(true);
  deadline.start(ms);
  QTimer recheck;  // for conditions on the time alone
  recheck.start(20);
  while (!condition()) {
    if (!deadline.isActive()) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

void runFor(int ms) {
  waitFor([] { return false; }, ms);
}

Channel channel(int i) {
  Channel c;
  c.id = i;
  c.streamId = QString::number(1000 + i);
  c.name = QStringLiteral("Channel %1").arg(i);
  return c;
}

// Milliseconds from the last zap key to the new channel's first advanced position.
std::vector<double> zapTimes(const QString& server, const QString& format, PreferencesStore& prefs,
                             PlaybackBlockState& block) {
  LivePlayerRequest request;
  for (int i = 0; i < 40; ++i) request.channelList << channel(i);
  request.channel = request.channelList.first();
  request.server = server;
  request.username = QStringLiteral("demo");
  request.password = QStringLiteral("demo");
  request.streamFormat = format;
  LivePlayerServices services{.preferences = prefs, .playbackBlock = block};
  services.engine = VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")};
  auto screen = std::make_unique<LivePlayerScreen>(request, services);
  screen->resize(1280, 720);
  screen->show();
  screen->activateWindow();
  if (!QTest::qWaitForWindowActive(screen.get())) return {};
  VideoPlayer* engine = screen->engine();
  if (!waitFor([&] { return engine->isPlaying(); })) return {};

  std::vector<double> times;
  QElapsedTimer clock;
  clock.start();
  qint64 lastKey = 0;
  qint64 playedAt = -1;
  qint64 paintedAt = -1;
  bool armed = false;
  QObject::connect(engine, &VideoPlayer::openRequested, engine, [&] { armed = true; });
  QObject::connect(engine, &VideoPlayer::playingChanged, engine, [&](bool playing) {
    if (playing && armed && playedAt < 0) playedAt = clock.elapsed();
  });
  int unpainted = 0;
  PaintEnd paints;
  paints.onPainted = [&] {
    if (playedAt >= 0 && paintedAt < 0) paintedAt = clock.elapsed();
  };
  screen->installEventFilter(&paints);
  for (int burst = 0; burst < kBursts; ++burst) {
    armed = false;
    playedAt = -1;
    paintedAt = -1;
    for (int z = 0; z < kZapsPerBurst; ++z) {
      lastKey = clock.elapsed();
      QTest::keyClick(screen->windowHandle(), Qt::Key_Down);  // as the keyboard delivers it
      if (z + 1 < kZapsPerBurst) runFor(kZapGapMs);
    }
    // Nothing on screen may change with the playing report (then no paint follows it).
    if (!waitFor([&] { return paintedAt >= 0 || (playedAt >= 0 && clock.elapsed() - playedAt > 250); }))
      break;
    if (paintedAt < 0) ++unpainted;
    times.push_back(double((paintedAt >= 0 ? paintedAt : playedAt) - lastKey));
    runFor(300);  // let the channel play a moment, as a viewer would
  }
  screen->removeEventFilter(&paints);
  if (unpainted > 0)
    std::printf("%s: %d zaps painted nothing after playing\n", qPrintable(format), unpainted);
  screen.reset();
  waitForDetachedTasks(30000);
  return times;
}

// Milliseconds from a bare open of the stream to its first advanced position.
std::vector<double> bareOpenTimes(const QString& url) {
  VideoPlayer engine(VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
  std::vector<double> times;
  for (int i = 0; i < kBursts; ++i) {
    QCoro::waitFor(engine.stop());
    runFor(100);
    QElapsedTimer clock;
    clock.start();
    qint64 playedAt = -1;
    auto connection = QObject::connect(&engine, &VideoPlayer::playingChanged, &engine, [&](bool playing) {
      if (playing && playedAt < 0) playedAt = clock.elapsed();
    });
    QCoro::waitFor(engine.open(url));
    const bool played = waitFor([&] { return playedAt >= 0; });
    QObject::disconnect(connection);
    if (!played) break;
    times.push_back(double(playedAt));
  }
  QCoro::waitFor(engine.stop());
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  test::isolateHomeForProcess();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int result = 0;
  {
    const test::TestMedia& media = test::testMedia();
    fake::FakeIptvServer iptv(fake::CatalogueOptions{}, media.dir.toStdString());
    const QString server = QString::fromStdString(iptv.baseUrl());
    test::TempDir dir;
    PreferencesStore prefs(dir.filePath(QStringLiteral("preferences.sqlite")));
    PlaybackBlockState block(prefs);

    double overheadMax = 0;
    QStringList fields;
    for (const QString& format : {QStringLiteral("ts"), QStringLiteral("m3u8")}) {
      const std::vector<double> zaps = zapTimes(server, format, prefs, block);
      const std::vector<double> bare =
          bareOpenTimes(server + QStringLiteral("/live/demo/demo/1000.") + format);
      if (zaps.size() != size_t(kBursts) || bare.size() != size_t(kBursts)) {
        std::fprintf(stderr, "%s: a stream did not play\n", qPrintable(format));
        result = 1;
        continue;
      }
      const double zap = std::round(median(zaps));
      const double open = std::round(median(bare));
      double worst = 0;
      for (double z : zaps) worst = std::max(worst, z);
      const double overhead = zap - kDesignedWaitMs - open;
      overheadMax = std::max(overheadMax, overhead);
      const QString name = format == QLatin1String("ts") ? QStringLiteral("ts") : QStringLiteral("hls");
      std::printf("%s: zap median %.0f ms (max %.0f), bare open median %.0f ms, own overhead %.0f ms\n",
                  qPrintable(name), zap, worst, open, overhead);
      fields << QStringLiteral("zap_%1_ms=%2").arg(name).arg(zap, 0, 'f', 0);
      fields << QStringLiteral("bare_open_%1_ms=%2").arg(name).arg(open, 0, 'f', 0);
    }
    // zap_ts, zap_hls, bare_open_ts, bare_open_hls in that order.
    if (fields.size() == 4) {
      std::printf("RESULT %s %s %s %s own_overhead_max_ms=%.0f\n", qPrintable(fields[0]),
                  qPrintable(fields[2]), qPrintable(fields[1]), qPrintable(fields[3]), overheadMax);
      std::printf("target own_overhead_max_ms <= %.0f: %s\n", kOverheadGoalMs,
                  overheadMax <= kOverheadGoalMs ? "met" : "missed");
    }
    waitForDetachedTasks(30000);
  }
  HttpClient::closeThreadManager();
  return result;
}

// The GL video view cannot run on the offscreen platform: each test re-runs itself in a child
// process on an Xvfb display of its own and checks the child's result.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QtGlobal>

#include <memory>

#include "player/video_player.h"
#include "player/widgets/player_video_surface.h"
#include "player/widgets/video_view.h"
#include "support/await.h"
#include "support/http_test_server.h"
#include "support/test_media.h"

namespace torvane {
namespace {

bool inChild() {
  if (!qEnvironmentVariableIsSet("TORVANE_VIEW_CHILD")) return false;
  // Mesa unloads its software driver once the last GL context is gone, and what the driver
  // leaked is then reported against an unknown module. Kept loaded, its frames carry its name,
  // which tests/lsan.supp names.
  static void* const driver =
      dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  (void)driver;
  return true;
}

// Runs the current test again in a child process on a virtual X display.
void runUnderXvfb() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QStringLiteral("%1.%2").arg(info->test_suite_name(), info->name());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TORVANE_VIEW_CHILD"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));

  // Xvfb picks a free display itself (-displayfd) and names it once it accepts clients. Parallel
  // tests (ours or another program's) never race for one display number, which `xvfb-run -a`
  // does: there two servers can be given the same number and one client finds no display.
  QProcess xvfb;
  xvfb.start(
      QStringLiteral("Xvfb"),
      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
       QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
  ASSERT_TRUE(xvfb.waitForStarted(10000));
  QByteArray display;
  while (!display.contains('\n') && xvfb.waitForReadyRead(60000)) display += xvfb.readAllStandardOutput();
  ASSERT_TRUE(display.contains('\n')) << xvfb.readAllStandardError().toStdString();
  env.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + QString::fromLatin1(display.trimmed()));

  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
  ASSERT_TRUE(child.waitForStarted(10000));
  // Each round makes a GL context and an engine; on a loaded machine that takes seconds.
  ASSERT_TRUE(child.waitForFinished(570000));
  const QByteArray output = child.readAll();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  xvfb.terminate();
  xvfb.waitForFinished(10000);
}

struct Playing {
  std::unique_ptr<VideoPlayer> player;
  std::unique_ptr<VideoView> view;
};

// A player with its shown view, playing the colour bars.
Playing startBars(test::HttpTestServer& server) {
  Playing p;
  p.player =
      std::make_unique<VideoPlayer>(VideoPlayer::Config{QStringLiteral("libmpv"), QStringLiteral("null")});
  EXPECT_TRUE(p.player->isValid());
  p.view = std::make_unique<VideoView>(p.player.get());
  p.view->resize(320, 240);
  p.view->show();
  // Generous limits: software GL and the engine start slowly on a loaded machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.view->isRenderReady(); }, 30000));
  // Played in a loop: a loaded machine may keep the first pictures (software GL) busy for longer
  // than the 6 s clip lasts, and "playing" must still be seen.
  test::waitForTask(p.player->setProperty(QStringLiteral("loop-file"), QStringLiteral("inf")));
  test::waitForTask(p.player->open(server.url("/bars.ts").toString()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.player->isPlaying(); }, 30000));
  return p;
}

class VideoViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!inChild()) return;
    server.get("/bars.ts", test::HttpTestServer::file(test::testMedia().bars.toStdString()));
  }
  test::HttpTestServer server;
};

TEST_F(VideoViewTest, ShowsTheColourBars) {
  if (!inChild()) return runUnderXvfb();
  Playing p = startBars(server);
  auto near = [](const QColor& c, int r, int g, int b) {
    return std::abs(c.red() - r) < 60 && std::abs(c.green() - g) < 60 && std::abs(c.blue() - b) < 60;
  };
  QImage frame;
  int bright = 0;
  QList<QColor> seen;
  // Sample the upper bars: white, yellow, cyan, green, magenta, red, blue from left to right.
  const auto sample = [&] {
    frame = p.view->grabFramebuffer();
    bright = 0;
    seen.clear();
    for (int i = 0; i < 7 && !frame.isNull(); ++i) {
      const QColor c = frame.pixelColor(frame.width() * (2 * i + 1) / 14, frame.height() / 4);
      if (c.value() > 120) ++bright;
      seen << c;
    }
    return bright >= 6 && near(seen[1], 191, 191, 0) && near(seen[2], 0, 191, 191) &&
           near(seen[6], 0, 0, 191);
  };
  // Playing means the engine has advanced; the first picture may still be on its way to the view
  // (slowly, on a loaded machine).
  (void)QTest::qWaitFor(sample, 20000);
  ASSERT_FALSE(frame.isNull());
  ASSERT_EQ(seen.size(), 7);
  std::string colours;
  for (const QColor& c : seen) colours += c.name().toStdString() + " ";
  EXPECT_GE(bright, 6) << colours;
  EXPECT_TRUE(near(seen[1], 191, 191, 0)) << "yellow: " << colours;
  EXPECT_TRUE(near(seen[2], 0, 191, 191)) << "cyan: " << colours;
  EXPECT_TRUE(near(seen[6], 0, 0, 191)) << "blue: " << colours;
}

TEST_F(VideoViewTest, DestroyingWhilePlayingIsSafe) {
  if (!inChild()) return runUnderXvfb();
  for (int round = 0; round < 20; ++round) {
    Playing p = startBars(server);
    // Either owner may go first; the core goes with the last one.
    if (round % 2) {
      p.view.reset();
      QTest::qWait(20);
      p.player.reset();
    } else {
      p.player.reset();
      QTest::qWait(20);
      p.view.reset();
    }
  }
  QTest::qWait(100);
}

// The bounded wait for a view's render context, and the picture cleared when a stream stops.
TEST_F(VideoViewTest, ARenderWaitRunsOutThenGivesUpAtOnceAndAClearedPictureIsBlack) {
  if (!inChild()) return runUnderXvfb();
  {
    VideoPlayer player(VideoPlayer::Config{QStringLiteral("libmpv"), QStringLiteral("null")});
    PlayerVideoSurface surface(&player, PlayerAspectMode::fit, SubtitleStyle{});
    ASSERT_NE(surface.view(), nullptr);  // never shown: its context never comes
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(test::waitForTask(surface.renderReady({}, std::chrono::milliseconds(300))));
    EXPECT_GE(clock.elapsed(), 250);
    QCoro::Task<bool> again = surface.renderReady({}, std::chrono::minutes(10));
    EXPECT_TRUE(again.isReady());  // no second wait behind a view that did not draw
    EXPECT_FALSE(test::waitForTask(std::move(again)));
    int wants = 2;
    EXPECT_FALSE(test::waitForTask(  // a wait that is no longer wanted ends too
        PlayerVideoSurface(&player, PlayerAspectMode::fit, SubtitleStyle{}).renderReady([&] {
          return --wants > 0;
        })));
    surface.resize(320, 240);
    surface.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return surface.view()->isRenderReady(); }, 30000));
    EXPECT_TRUE(test::waitForTask(surface.renderReady()));
  }

  Playing p = startBars(server);
  const auto brightPixels = [&] {
    const QImage frame = p.view->grabFramebuffer();
    int bright = 0;
    for (int i = 0; i < 7 && !frame.isNull(); ++i)
      bright += QColor(frame.pixel(frame.width() * (2 * i + 1) / 14, frame.height() / 4)).value() > 60;
    return bright;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return brightPixels() >= 6; }, 20000));
  // Cleared while the stream still plays: the pictures it sends on keep the view black.
  p.view->clearPicture();
  EXPECT_TRUE(p.view->isPictureCleared());
  EXPECT_EQ(brightPixels(), 0);
  const double clearedAt = p.player->position();
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.player->position() > clearedAt + 0.5; }, 20000));
  EXPECT_TRUE(p.view->isPictureCleared());
  EXPECT_EQ(brightPixels(), 0);  // not the cleared stream's picture
  test::waitForTask(p.player->stop());
  EXPECT_EQ(brightPixels(), 0);
  // The next open's pictures show.
  test::waitForTask(p.player->open(server.url("/bars.ts").toString()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return brightPixels() >= 6; }, 20000));
  EXPECT_FALSE(p.view->isPictureCleared());
}

}  // namespace
}  // namespace torvane

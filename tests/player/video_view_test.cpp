// The GL video view cannot run on the offscreen platform: each test re-runs itself in a child
// process under Xvfb (xvfb-run picks a free display) and checks the child's result.
#include <QCoroTask>
#include <QProcess>
#include <QTest>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <memory>

#include "player/video_player.h"
#include "player/widgets/video_view.h"
#include "support/http_test_server.h"
#include "support/test_media.h"

namespace torvane {
namespace {

bool inChild() { return qEnvironmentVariableIsSet("TORVANE_VIEW_CHILD"); }

// Runs the current test again in a child process on a virtual X display.
void runUnderXvfb() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QStringLiteral("%1.%2").arg(info->test_suite_name(), info->name());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TORVANE_VIEW_CHILD"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
               QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filter});
  ASSERT_TRUE(child.waitForStarted(10000));
  ASSERT_TRUE(child.waitForFinished(240000));
  const QByteArray output = child.readAll();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

struct Playing {
  std::unique_ptr<VideoPlayer> player;
  std::unique_ptr<VideoView> view;
};

// A player with its shown view, playing the colour bars.
Playing startBars(test::HttpTestServer& server) {
  Playing p;
  p.player = std::make_unique<VideoPlayer>(VideoPlayer::Config{QStringLiteral("libmpv"), QStringLiteral("null")});
  EXPECT_TRUE(p.player->isValid());
  p.view = std::make_unique<VideoView>(p.player.get());
  p.view->resize(320, 240);
  p.view->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.view->isRenderReady(); }, 10000));
  QCoro::waitFor(p.player->open(server.url("/bars.ts").toString()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.player->isPlaying(); }, 10000));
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
  QTest::qWait(500);
  const QImage frame = p.view->grabFramebuffer();
  ASSERT_FALSE(frame.isNull());
  // Sample the upper bars: white, yellow, cyan, green, magenta, red, blue from left to right.
  int bright = 0;
  QList<QColor> seen;
  for (int i = 0; i < 7; ++i) {
    const QColor c = frame.pixelColor(frame.width() * (2 * i + 1) / 14, frame.height() / 4);
    if (c.value() > 120) ++bright;
    seen << c;
  }
  auto near = [](const QColor& c, int r, int g, int b) {
    return std::abs(c.red() - r) < 60 && std::abs(c.green() - g) < 60 && std::abs(c.blue() - b) < 60;
  };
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

}  // namespace
}  // namespace torvane

// The live TV screen with the real video view: the test re-runs itself in a child process on an
// Xvfb display of its own (a GL view cannot run on the offscreen platform), plays the preview
// beside the guide and saves a screenshot (live_tv_screenshot.png in the build tree).
#include <dlfcn.h>

#include <QProcess>
#include <QTest>

#include "core/app_language.h"
#include "core/widgets/navigator.h"
#include "library/livetv/live_tv_screen_state.h"
#include "library/screens/live_tv_preview_factory.h"
#include "library/widgets/live_tv_preview_pane.h"
#include "library/widgets/programme_guide_view.h"
#include "live_tv/live_tv_fixture.h"
#include "platform/async.h"
#include "player/video_player.h"
#include "player/widgets/video_view.h"
#include "support/await.h"

namespace torvane::test {
namespace {

bool inChild() {
  if (!qEnvironmentVariableIsSet("TORVANE_VIEW_CHILD")) return false;
  // Kept loaded so that what Mesa's software driver leaks is named by its module (tests/lsan.supp).
  static void* const driver =
      dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  (void)driver;
  return true;
}

void runUnderXvfb() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QStringLiteral("%1.%2").arg(info->test_suite_name(), info->name());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TORVANE_VIEW_CHILD"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1"));
  QProcess xvfb;
  xvfb.start(
      QStringLiteral("Xvfb"),
      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
       QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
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
  ASSERT_TRUE(child.waitForFinished(570000));
  const QByteArray output = child.readAll();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  xvfb.terminate();
  xvfb.waitForFinished(10000);
}

class LiveTvViewTestBase : public LiveTvTest {
 protected:
  void SetUp() override {
    if (inChild()) LiveTvTest::SetUp();
  }
  void TearDown() override {
    if (inChild()) LiveTvTest::TearDown();
  }
};

class LiveTvViewTest : public LiveTvViewTestBase {
 protected:
  // Plays the preview in the real view beside the guide and saves the window as `file`.
  void playAndShoot(const QString& file);
};

TEST_F(LiveTvViewTest, ThePreviewPlaysInItsCardBesideTheProgrammes) {
  if (!inChild()) return runUnderXvfb();
  playAndShoot(QStringLiteral("live_tv_screenshot.png"));
}

TEST_F(LiveTvViewTest, RightToLeftToo) {
  if (!inChild()) return runUnderXvfb();
  appLanguage().set(QStringLiteral("ar"));
  playAndShoot(QStringLiteral("live_tv_screenshot_rtl.png"));
}

void LiveTvViewTest::playAndShoot(const QString& file) {
  firstPage = new QWidget;
  startApp(firstPage);
  window->resize(1600, 1000);
  // The app's view; the player as the app makes it, but without audio (the machine has no sound
  // device, and the default output's libraries leak at exit).
  PreviewPlayerFactory factory = videoViewPreviewFactory();
  factory.makePlayer = [] {
    auto player =
        std::make_unique<VideoPlayer>(VideoPlayer::Config{QStringLiteral("libmpv"), QStringLiteral("null")});
    // The 6 s clip played in a loop: a loaded machine may take long for the first pictures.
    startDetached(player->setProperty(QStringLiteral("loop-file"), QStringLiteral("inf")), "loop");
    return player;
  };
  screen = new LiveTvScreen(*services, players, factory);
  inLoop([this] { navigator()->open(screen); });
  const LiveTvScreenState& state = screen->state();
  ASSERT_TRUE(waitUntil([&] { return screen->previewPlayer()->isPlaying(); }, 60000));
  ASSERT_TRUE(waitUntil([&] { return !state.shownEpg().value("41").isEmpty(); }));
  auto* view = screen->previewPane()->card()->findChild<VideoView*>();
  ASSERT_NE(view, nullptr);
  // The player can start before the view's first expose has made its render context.
  ASSERT_TRUE(waitUntil([view] { return view->isRenderReady(); }));

  // The card shows the test picture (colourful), not a black surface.
  int colourful = 0;
  ASSERT_TRUE(waitUntil(
      [&] {
        const QImage frame = view->grabFramebuffer();
        colourful = 0;
        for (int i = 1; i < 8; ++i) {
          const QColor c = frame.pixelColor(frame.width() * i / 8, frame.height() / 3);
          if (c.saturation() > 80 && c.value() > 60) ++colourful;
        }
        return colourful >= 3;
      },
      60000))
      << colourful;
  pump(300);
  const QString path = QStringLiteral(TORVANE_BINARY_DIR) + QLatin1Char('/') + file;
  EXPECT_TRUE(window->grab().save(path)) << path.toStdString();
}

}  // namespace
}  // namespace torvane::test

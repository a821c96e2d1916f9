#include <gtest/gtest.h>
#include <QTest>

#include "core/screens/progress_spinner.h"
#include "player/widgets/playback_progress_bar.h"
#include "player/widgets/player_shortcuts.h"
#include "player/widgets/reconnect_banner.h"
#include "player/widgets/volume_control.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;

TEST(PlaybackProgressBarWidget, ShowsTimesAndReportsDrags) {
  QList<double> changes;
  PlaybackProgressBar bar([&](double f) { changes << f; });
  bar.setProgress(1.7, 3'725'000, 3'600'000 + 59'000);
  EXPECT_EQ(bar.elapsedText(), QStringLiteral("1:02:05"));
  EXPECT_EQ(bar.totalText(), QStringLiteral("1:00:59"));
  EXPECT_EQ(bar.fraction(), 1.0);  // clamped
  EXPECT_TRUE(changes.isEmpty());  // the player's own updates are not reported
  bar.setProgress(-1, -5, 59 * 60'000 + 59'000);
  EXPECT_EQ(bar.elapsedText(), QStringLiteral("00:00"));
  EXPECT_EQ(bar.totalText(), QStringLiteral("59:59"));
  bar.slider()->setValue(PlaybackProgressBar::kSteps / 4);
  ASSERT_EQ(changes.size(), 1);
  EXPECT_DOUBLE_EQ(changes.first(), 0.25);
}

TEST(PlayerShortcutsWidget, KeysRunTheirActionsIncludingAutoRepeat) {
  QStringList ran;
  PlayerShortcuts::Actions actions;
  actions.onPlayPause = [&] { ran << "play"; };
  actions.onToggleMute = [&] { ran << "mute"; };
  actions.onToggleFullscreen = [&] { ran << "full"; };
  actions.onExit = [&] { ran << "exit"; };
  actions.onHelp = [&] { ran << "help"; };
  actions.onSeekForward = [&] { ran << "fwd"; };
  actions.onSeekBackward = [&] { ran << "back"; };
  PlayerShortcuts shortcuts(new QWidget, actions);
  shortcuts.show();
  QTest::keyClick(&shortcuts, Qt::Key_Space);
  QTest::keyClick(&shortcuts, Qt::Key_M);
  QTest::keyClick(&shortcuts, Qt::Key_F);
  QTest::keyClick(&shortcuts, Qt::Key_Escape);
  QTest::keyClick(&shortcuts, Qt::Key_Question, Qt::ShiftModifier);
  QTest::keyClick(&shortcuts, Qt::Key_Slash);  // without Shift: nothing
  QTest::keyClick(&shortcuts, Qt::Key_Down);   // no zapping in this player
  for (int i = 0; i < 3; ++i) QTest::keyPress(&shortcuts, Qt::Key_Right, Qt::NoModifier);  // held
  QTest::keyRelease(&shortcuts, Qt::Key_Right);
  EXPECT_EQ(ran, QStringList({"play", "mute", "full", "exit", "help", "fwd", "fwd", "fwd"}));
}

TEST(ReconnectBannerWidget, ReadsLabelAttemptAndWholeSecondsBesideATurningSpinner) {
  EXPECT_EQ(reconnectBannerText(QStringLiteral("Reconnecting"), 2, 5, 4s),
            QStringLiteral("Reconnecting 2/5 · 4s"));
  EXPECT_EQ(reconnectBannerText(QStringLiteral("Reconnecting"), 1, 5, 2500ms),
            QStringLiteral("Reconnecting 1/5 · 2s"));

  QWidget player;
  player.resize(800, 500);
  player.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
  ReconnectBanner banner(&player);
  EXPECT_FALSE(banner.isVisible());
  banner.showAttempt(QStringLiteral("Reconnecting"), 1, 5, 2s);
  EXPECT_EQ(banner.text(), QStringLiteral("Reconnecting 1/5 · 2s"));
  EXPECT_TRUE(banner.isVisible());
  EXPECT_TRUE(banner.spinner()->isSpinning());  // a turning indicator, not a fixed glyph
  EXPECT_EQ(banner.y(), ReconnectBanner::kTop);
  EXPECT_NEAR(banner.geometry().center().x(), player.rect().center().x(), 1);
  banner.hide();
  EXPECT_FALSE(banner.spinner()->isSpinning());
}

TEST(VolumeControlWidget, ClampsAndShowsMuteState) {
  QList<double> changes;
  VolumeControl control(
      QStringLiteral("Mute"), QStringLiteral("Unmute"), [] {}, [&](double v) { changes << v; }, {});
  control.setVolume(150);
  EXPECT_EQ(control.volume(), 100);
  EXPECT_EQ(control.iconName(), QStringLiteral("up"));
  EXPECT_EQ(control.button()->toolTip(), QStringLiteral("Mute"));
  control.setVolume(0);
  EXPECT_TRUE(control.isMuted());
  EXPECT_EQ(control.iconName(), QStringLiteral("off"));
  EXPECT_EQ(control.button()->toolTip(), QStringLiteral("Unmute"));
  control.slider()->setValue(42);  // snaps to the 5-step grid
  EXPECT_EQ(control.volume(), 40);
  EXPECT_EQ(control.iconName(), QStringLiteral("down"));
  EXPECT_EQ(changes.last(), 40);
}

TEST(VolumeControlWidget, UpDownAndMutedShowDistinctIcons) {
  VolumeControl control(QStringLiteral("Mute"), QStringLiteral("Unmute"), [] {}, {}, {});
  QList<QImage> images;
  for (double volume : {80.0, 30.0, 0.0}) {
    control.setVolume(volume);
    images << control.button()->icon().pixmap(24, 24).toImage();
  }
  EXPECT_NE(images[0], images[1]);
  EXPECT_NE(images[1], images[2]);
  EXPECT_NE(images[0], images[2]);
}

}  // namespace
}  // namespace torvane

/*
 * Drives the player's small widgets through their setters and through simulated input, and reads
 * back texts, states and painted pixels. Callbacks append to lists, so a test can tell which
 * changes were reported and in which order. The first tests use each widget alone. The slider
 * tests put a seek bar and a volume control inside the key handler in one active window, where
 * clicks must leave the keyboard focus with that handler. The last test grabs the error cards as
 * images to check the shape of their buttons.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/screens/progress_spinner.h"
#include "player/screens/live_player_error_card.h"
#include "player/user_input.h"
#include "player/widgets/on_demand_error_card.h"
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
  // 3,725,000 ms are 1:02:05 and 3,659,000 ms are 1:00:59. The fraction is given apart from the
  // times, so 1.7 is clamped on its own.
  bar.setProgress(1.7, 3'725'000, 3'600'000 + 59'000);
  EXPECT_EQ(bar.elapsedText(), QStringLiteral("1:02:05"));
  EXPECT_EQ(bar.totalText(), QStringLiteral("1:00:59"));
  EXPECT_EQ(bar.fraction(), 1.0);  // clamped
  EXPECT_TRUE(changes.isEmpty());  // the player's own updates are not reported
  // A negative position reads as zero. The total of 3,599,000 ms stays below an hour, so the hours
  // are left out: 59:59.
  bar.setProgress(-1, -5, 59 * 60'000 + 59'000);
  EXPECT_EQ(bar.elapsedText(), QStringLiteral("00:00"));
  EXPECT_EQ(bar.totalText(), QStringLiteral("59:59"));
  // Moving the slider itself counts as the user's change and is reported once, as steps divided by
  // the full range. Updates through setProgress stay silent.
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
  // Actions that were not set, such as those for zapping, stay empty, and their keys must be
  // ignored.
  PlayerShortcuts shortcuts(new QWidget, actions);
  shortcuts.show();
  QTest::keyClick(&shortcuts, Qt::Key_Space);
  QTest::keyClick(&shortcuts, Qt::Key_M);
  QTest::keyClick(&shortcuts, Qt::Key_F);
  QTest::keyClick(&shortcuts, Qt::Key_Escape);
  QTest::keyClick(&shortcuts, Qt::Key_Question, Qt::ShiftModifier);
  QTest::keyClick(&shortcuts, Qt::Key_Slash);  // without Shift: nothing
  QTest::keyClick(&shortcuts, Qt::Key_Down);   // no zapping in this player
  // Three presses without a release between them stand for a held key; each one has to seek again.
  for (int i = 0; i < 3; ++i) QTest::keyPress(&shortcuts, Qt::Key_Right, Qt::NoModifier);  // held
  QTest::keyRelease(&shortcuts, Qt::Key_Right);
  // Comparing the whole list also proves that the slash and the down key added nothing.
  EXPECT_EQ(ran, QStringList({"play", "mute", "full", "exit", "help", "fwd", "fwd", "fwd"}));
}

TEST(ReconnectBannerWidget, ReadsLabelAttemptAndWholeSecondsBesideATurningSpinner) {
  EXPECT_EQ(reconnectBannerText(QStringLiteral("Reconnecting"), 2, 5, 4s),
            QStringLiteral("Reconnecting 2/5 · 4s"));
  // Part seconds are cut off, not rounded: 2500 ms reads as 2s.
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
  // One pixel of tolerance covers the rounding when the banner's width is odd.
  EXPECT_NEAR(banner.geometry().center().x(), player.rect().center().x(), 1);
  // Hiding the banner has to stop the spinner too, so that no animation runs on unseen.
  banner.hide();
  EXPECT_FALSE(banner.spinner()->isSpinning());
}

TEST(VolumeControlWidget, ClampsAndShowsMuteState) {
  QList<double> changes;
  // The callbacks are, in order, the mute toggle, the live volume changes and the value to store.
  // The last is empty here, which the control has to accept.
  VolumeControl control(
      QStringLiteral("Mute"), QStringLiteral("Unmute"), [] {}, [&](double v) { changes << v; }, {});
  control.setVolume(150);
  EXPECT_EQ(control.volume(), 100);
  EXPECT_EQ(control.iconName(), QStringLiteral("up"));
  EXPECT_EQ(control.button()->toolTip(), QStringLiteral("Mute"));
  control.setVolume(0);
  // A volume of 0 is what counts as muted. The tooltip names the action a click would do, so it
  // changes to "Unmute".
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
  // One volume for each icon: high, low and zero. The rendered pixels are compared, so two icon
  // names that lead to the same picture would be noticed.
  for (double volume : {80.0, 30.0, 0.0}) {
    control.setVolume(volume);
    images << control.button()->icon().pixmap(24, 24).toImage();
  }
  EXPECT_NE(images[0], images[1]);
  EXPECT_NE(images[1], images[2]);
  EXPECT_NE(images[0], images[2]);
}

// ---- clicks on the sliders, and the player's keys after them ----

// A player's body: a seek bar and a volume control inside the player's key handler.
class SliderPlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerShortcuts::Actions actions;
    actions.onSeekForward = [this] { ran << "fwd"; };
    actions.onSeekBackward = [this] { ran << "back"; };
    actions.onPlayPause = [this] { ran << "play"; };
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    bar = new PlaybackProgressBar([this](double f) { seeks << f; });
    volume = new VolumeControl(
        QStringLiteral("Mute"), QStringLiteral("Unmute"), [] {}, [this](double v) { volumes << v; },
        [this](double v) { stored << v; });
    column->addWidget(bar);
    column->addWidget(volume);
    // The key handler wraps the body with both sliders, so keys that reach the handler and clicks
    // on the sliders meet as in a real player.
    keys = new PlayerShortcuts(body, actions, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(keys);
    window.resize(600, 200);
    window.show();
    // Keyboard focus exists just in an active window, and the tests read the focus widget, so the
    // window is activated and waited for.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Maps a fraction to a point by the slider's plain width and ignores the size of the handle.
  // Clicked values are therefore near the fraction, not equal to it, and the tests allow a
  // tolerance.
  QPoint along(QSlider* slider, double fraction) const {
    return {int(slider->width() * fraction), slider->height() / 2};
  }

  QWidget window;
  PlayerShortcuts* keys = nullptr;
  PlaybackProgressBar* bar = nullptr;
  VolumeControl* volume = nullptr;
  QStringList ran;
  QList<double> seeks, volumes, stored;
};

TEST_F(SliderPlayer, AClickOnTheSeekBarSeeksThereAndTheKeysStillSeek) {
  // The handle starts far from the clicked point, so a slider that moved by just one page step
  // would end well short of 0.75.
  bar->setProgress(0.1, 10'000, 100'000);
  test::userClick(bar->slider(), along(bar->slider(), 0.75));
  ASSERT_FALSE(seeks.isEmpty());
  EXPECT_NEAR(seeks.last(), 0.75, 0.03);  // to the point, not one page step
  EXPECT_EQ(QApplication::focusWidget(), keys);
  const int value = bar->slider()->value();
  // A focused slider would react to the arrows, Page Up and Home itself. The handler has no action
  // for the last two, so they must leave both the list and the slider alone.
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_Space})
    test::userKey(&window, key);
  EXPECT_EQ(ran, QStringList({"fwd", "back", "play"}));
  EXPECT_EQ(bar->slider()->value(), value);
}

TEST_F(SliderPlayer, ADragOfTheSeekHandleReportsEveryStep) {
  bar->setProgress(0.5, 50'000, 100'000);
  QSlider* slider = bar->slider();
  // The progress was set to 0.5, so this point lies on the handle and the press starts a drag
  // instead of a jump.
  const QPoint handle = along(slider, 0.5);
  test::runInLoop([&] {
    QWindow* top = window.windowHandle();
    // Events go to the native window, and Qt passes them on to the widget under the pointer.
    // Positions must therefore be mapped to window coordinates.
    QTest::mousePress(top, Qt::LeftButton, {}, slider->mapTo(&window, handle));
    for (int dx : {10, 20, 30}) QTest::mouseMove(top, slider->mapTo(&window, handle + QPoint(dx, 0)));
    bar->setProgress(0.1, 10'000, 100'000);  // the player's own updates wait for the drag
    QTest::mouseRelease(top, Qt::LeftButton, {}, slider->mapTo(&window, handle + QPoint(30, 0)));
  });
  ASSERT_GE(seeks.size(), 3);
  EXPECT_GT(seeks.last(), seeks.first());
  // Had the update to 0.1 been applied during the drag, the fraction would now be below the
  // middle.
  EXPECT_GT(bar->fraction(), 0.5);
}

TEST_F(SliderPlayer, VolumeByAClickOrTheWheelIsStoredAtOnceAndADragOnRelease) {
  volume->setVolume(100);
  test::userClick(volume->slider(), along(volume->slider(), 0.3));
  ASSERT_FALSE(stored.isEmpty());
  // The click is near 30 at best, as the handle's size shifts it and the value snaps to steps of
  // 5.
  EXPECT_NEAR(stored.last(), 30, 10);
  EXPECT_EQ(stored.last(), volume->volume());
  EXPECT_EQ(int(volume->volume()) % 5, 0);
  EXPECT_EQ(QApplication::focusWidget(), keys);
  test::userKey(&window, Qt::Key_Right);
  EXPECT_EQ(ran, QStringList({"fwd"}));  // the key seeks, the volume stays
  EXPECT_EQ(stored.last(), volume->volume());

  const double before = volume->volume();
  test::runInLoop([&] {
    // An angle of 120 is one notch of a common mouse wheel. The checks ask for a change and a
    // store, not for a direction.
    QWheelEvent wheel(QPointF(volume->slider()->rect().center()),
                      QPointF(volume->slider()->mapToGlobal(volume->slider()->rect().center())), {},
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(volume->slider(), &wheel);
  });
  EXPECT_NE(volume->volume(), before);
  EXPECT_EQ(stored.last(), volume->volume());

  const qsizetype storedBefore = stored.size();
  QSlider* slider = volume->slider();
  test::runInLoop([&] {
    QWindow* top = window.windowHandle();
    // The start point is worked out from the current volume, so the press lands on the handle
    // wherever the wheel step left it.
    const QPoint start = along(slider, volume->volume() / 100.0);
    QTest::mousePress(top, Qt::LeftButton, {}, slider->mapTo(&window, start));
    // Counted after the press, so a value stored by the press itself is not taken for one stored
    // during the drag.
    const qsizetype atPress = stored.size();
    QTest::mouseMove(top, slider->mapTo(&window, start + QPoint(-25, 0)));
    QTest::mouseMove(top, slider->mapTo(&window, start + QPoint(-40, 0)));
    EXPECT_EQ(stored.size(), atPress);  // nothing stored while dragging
    QTest::mouseRelease(top, Qt::LeftButton, {}, slider->mapTo(&window, start + QPoint(-40, 0)));
  });
  // The release is what stores the dragged value, and it must be the volume now shown.
  EXPECT_GT(stored.size(), storedBefore);
  EXPECT_EQ(stored.last(), volume->volume());
}

// A style-sheet radius above half the button's height is dropped (square corners): the Arabic label's
// font is shorter than the Latin one, so the Retry pills keep their height whatever the language.
TEST(ErrorCards, RetryIsPaintedRoundInEveryLanguage) {
  for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Arabic)}) {
    QWidget host;
    host.setStyleSheet(QStringLiteral("background: #202020;"));
    host.setLocale(locale);
    // Setting a locale does not turn the layout around, so the direction is set as well to lay the
    // Arabic cards out from right to left.
    host.setLayoutDirection(locale.textDirection());
    auto* column = new QVBoxLayout(&host);
    auto* live = new LivePlayerErrorCard([] {});
    auto* onDemand = makeMoviePlayerErrorCard([] {});
    column->addWidget(live);
    column->addWidget(onDemand);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (QPushButton* retry : {live->retryButton(), onDemand->retryButton()}) {
      SCOPED_TRACE(locale.name().toStdString() + " " + retry->text().toStdString());
      const QPoint at = retry->mapTo(&host, QPoint(0, 0));
      // The host is grabbed, not the button, so the pixels outside the rounded shape show what is
      // painted behind it.
      const QImage painted = host.grab(QRect(at, retry->size())).toImage();
      // The corner shows the card behind; the middle of the edge is the pill.
      EXPECT_NE(painted.pixelColor(1, 1), painted.pixelColor(painted.width() / 2, 1));
      // Opposite corners must show the same colour, so a button rounded at just one of them would
      // fail.
      EXPECT_EQ(painted.pixelColor(1, 1), painted.pixelColor(painted.width() - 2, painted.height() - 2));
    }
  }
}

}  // namespace
}  // namespace torvane

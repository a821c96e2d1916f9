// The live overlay, channel list, sheets and keys of the live player.
#include <QGraphicsEffect>
#include <QListView>
#include <QSlider>

#include "core/screens/progress_spinner.h"
#include "core/widgets/navigator.h"
#include "core/widgets/scroll_rail.h"
#include "live_player_fixture.h"
#include "player/player_preferences.h"
#include "player/screens/live_channel_list_panel.h"
#include "player/screens/live_now_next_panel.h"
#include "player/screens/live_player_error_card.h"
#include "player/screens/live_player_overlay.h"
#include "player/user_input.h"
#include "player/widgets/aspect_mode_sheet.h"
#include "player/widgets/player_bottom_sheet.h"
#include "player/widgets/player_chips.h"
#include "player/widgets/player_info_sheet.h"
#include "player/widgets/player_round_button.h"
#include "player/widgets/player_video_surface.h"
#include "player/widgets/sheet_choice_row.h"
#include "player/widgets/sheet_value_row.h"
#include "player/widgets/shortcuts_help_sheet.h"
#include "player/widgets/subtitle_style_sheet.h"
#include "player/widgets/video_view.h"
#include "player/widgets/volume_control.h"
#include "support/fake_clock.h"
#include "support/painted_ink.h"

namespace torvane {
namespace {

using test::LivePlayerTest;

// An unknown label gives an empty string, so a missing row fails the comparison in the test
// instead of crashing it.
QString infoValue(const PlayerInfoSheet* sheet, const QString& label) {
  for (const InfoRow& row : sheet->rows()) {
    if (row.label == label) return row.value;
  }
  return {};
}

TEST_F(LivePlayerTest, TheChannelListOpensFromItsChipFollowsTheControlsAndZapsOnATap) {
  // Set before start(), which copies the timings into the player's services.
  timings.openDebounceMs = 50;
  timings.hideControlsMs = 200;
  LivePlayerScreen* player = start(request(0));
  LiveChannelListPanel* panel = player->channelListPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->headingText(), QStringLiteral("All Channels"));  // no title given
  EXPECT_FALSE(player->channelListShown());
  QTest::mouseClick(player->overlay()->channelsChip(), Qt::LeftButton);
  EXPECT_TRUE(player->channelListShown());
  // QRect::right() is x + width - 1, so for a player 1280 wide a margin of 20 pixels means 1280 -
  // 1 - 20 = 1259.
  EXPECT_EQ(panel->geometry().right(), player->width() - 1 - 20);  // at the right edge
  EXPECT_EQ(panel->y(), 92);

  // Hidden with the controls, back with them.
  ASSERT_TRUE(waitFor([&] { return !player->state().controlsVisible; }, 5000));
  // Whether the list shows depends on two things, its open state and the visible controls. Hiding
  // the controls leaves it open, which is why it returns without another click on the chip.
  EXPECT_FALSE(player->channelListShown());
  player->showLiveControls();
  EXPECT_TRUE(player->channelListShown());

  QListView* list = panel->list();
  EXPECT_EQ(list->model()->rowCount(), 6);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(2, 0)).center());
  // The index moves at the tap itself; the debounce delays the opening of the stream, not the
  // choice of the channel.
  EXPECT_EQ(player->state().currentIndex, 2);
  // After a zap the list is really closed, not just hidden with the controls, so showing the
  // controls again would not bring it back.
  EXPECT_FALSE(player->state().channelListOpen);
  EXPECT_FALSE(player->channelListShown());
  EXPECT_TRUE(
      panel->model()->data(panel->model()->index(2, 0), LiveChannelListModel::IsCurrentRole).toBool());
}

TEST_F(LivePlayerTest, ATapTogglesTheControlsADoubleTapPausesAndMovementShowsThem) {
  LivePlayerScreen* player = start(request(0));
  ASSERT_TRUE(waitForPlaying());
  // Opens the list so that the tap below has something to close besides the controls.
  player->toggleChannelList();
  QWidget* video = player->surface();
  // Over the video, clear of the controls: whatever overlay layer lies there passes the tap on.
  const QPoint middle = video->mapTo(player, video->rect().center() + QPoint(0, -80));
  // childAt gives the widget a real press would land on. It is looked up again before each step,
  // because hiding or showing the overlay changes what lies at that point.
  QWidget* under = player->childAt(middle);
  ASSERT_NE(under, nullptr);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(player, middle));
  // Polled rather than checked at once, as the effect of a single tap need not come with the click
  // itself.
  ASSERT_TRUE(waitFor([&] { return !player->state().controlsVisible; }, 5000));
  EXPECT_FALSE(player->state().channelListOpen);  // a tap closes the list too

  under = player->childAt(middle);
  QTest::mouseMove(under, under->mapFrom(player, middle) + QPoint(5, 5));
  EXPECT_TRUE(waitFor([&] { return player->state().controlsVisible; }, 5000));

  under = player->childAt(middle);
  // A simulated double click starts with an ordinary press and release. If that first half counted
  // as a single tap, it would hide the controls that the last check wants visible.
  QTest::mouseDClick(under, Qt::LeftButton, {}, under->mapFrom(player, middle));
  EXPECT_TRUE(waitFor([&] { return player->engine()->isPaused(); }));
  EXPECT_TRUE(player->state().controlsVisible);  // the double tap is no single tap
}

TEST_F(LivePlayerTest, AFiftyThousandChannelListOpensAndZapsByPosition) {
  timings.openDebounceMs = 50;
  LivePlayerRequest r = request(0);
  r.channelList.clear();
  for (int i = 0; i < 50'000; ++i)
    r.channelList << test::liveChannel(QString::number(100'000 + i), QStringLiteral("Channel %1").arg(i));
  // The request still has startIndex 0, so the start at 49,999 can only come from finding this
  // channel in the list.
  r.channel = r.channelList[49'999];
  r.title = QStringLiteral("Everything");
  LivePlayerScreen* player = start(r);
  EXPECT_EQ(player->state().currentIndex, 49'999);
  player->toggleChannelList();
  QListView* list = player->channelListPanel()->list();
  EXPECT_EQ(player->channelListPanel()->headingText(), QStringLiteral("Everything"));
  EXPECT_EQ(list->model()->rowCount(), 50'000);
  // With uniform sizes the view works out row positions from one row's height instead of measuring
  // 50,000 of them.
  EXPECT_TRUE(list->uniformItemSizes());
  // The row has to be inside the viewport before the click, or its visual rectangle would lie
  // outside the area that receives the mouse.
  list->scrollToBottom();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(49'998, 0)).center());
  EXPECT_EQ(player->state().currentIndex, 49'998);
  // From 49,998 the first step reaches the last channel, 49,999, and the second wraps to 0.
  player->nextLiveChannel();
  player->nextLiveChannel();
  EXPECT_EQ(player->state().currentIndex, 0);  // wrapped
}

TEST_F(LivePlayerTest, TheChosenAspectModeIsStoredAndTheNextPlayerStartsWithIt) {
  LivePlayerScreen* player = start(request(0));
  QTest::mouseClick(player->overlay()->aspectChip(), Qt::LeftButton);
  AspectModeSheet* sheet = nullptr;
  // The condition also stores the sheet it finds, so `sheet` is valid as soon as the wait
  // succeeds.
  ASSERT_TRUE(waitFor([&] { return (sheet = player->findChild<AspectModeSheet*>()) != nullptr; }, 5000));
  QTest::mouseClick(sheet->rows()[4], Qt::LeftButton);  // Zoom
  ASSERT_TRUE(waitFor([&] { return player->state().aspectMode == PlayerAspectMode::zoom; }, 5000));
  EXPECT_EQ(prefs.getString(QStringLiteral("player_aspect_mode")), QStringLiteral("zoom"));
  // The engine takes the new property asynchronously, so it is polled. A property without a value
  // reads as 0 and keeps the wait going.
  EXPECT_TRUE(waitFor([&] {
    return QCoro::waitFor(player->engine()->propertyText(QStringLiteral("panscan")))
               .value_or(QString())
               .toDouble() == 1.0;
  }));
  // With the first player gone, the second can know the mode from the preferences alone. Deleting
  // it here also clears the fixture's pointer, so TearDown leaves it alone.
  delete player;
  // Made directly on the stack, without start(): the mode must be there right after construction,
  // before anything is shown or played.
  LivePlayerScreen second(request(1), services());
  EXPECT_EQ(second.state().aspectMode, PlayerAspectMode::zoom);
}

TEST_F(LivePlayerTest, SubtitleTimingAtTheLeftEndIsStoredAndReachesTheEngineOnlyAfterConfirm) {
  LivePlayerScreen* player = start(request(0));
  ASSERT_TRUE(waitForPlaying());
  // The cancelled round comes first, while nothing is stored yet. After a confirmed one, a value
  // written by mistake on cancel could not be told from the stored one.
  for (bool confirm : {false, true}) {
    QTest::mouseClick(player->overlay()->subtitleSettingsChip(), Qt::LeftButton);
    SubtitleStyleSheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = player->findChild<SubtitleStyleSheet*>()) != nullptr; }, 5000));
    sheet->timingSlider()->setValue(sheet->timingSlider()->minimum());
    EXPECT_EQ(sheet->timingRow()->valueText(), QStringLiteral("-5.0 s"));
    QTest::mouseClick(confirm ? sheet->confirmButton() : sheet->cancelButton(), Qt::LeftButton);
    // The checks wait until the sheet is gone, since closing it is what applies or drops the
    // change.
    ASSERT_TRUE(waitFor([&] { return player->findChild<SubtitleStyleSheet*>() == nullptr; }, 5000));
    if (!confirm) {
      // Leaves time for a write that should not happen; there is no event to wait for.
      QTest::qWait(100);
      EXPECT_EQ(player->state().subtitleStyle.delayMs, 0);
      EXPECT_FALSE(prefs.getInt(QStringLiteral("player_subtitle_delay_ms")).has_value());
      EXPECT_EQ(
          QCoro::waitFor(player->engine()->propertyText(QStringLiteral("sub-delay"))).value_or("").toDouble(),
          0.0);
    }
  }
  // The same delay in three units: the row reads "-5.0 s", the state and the preference hold -5000
  // milliseconds, and the engine gets -5.0 seconds.
  EXPECT_EQ(player->state().subtitleStyle.delayMs, -5000);
  EXPECT_EQ(prefs.getInt(QStringLiteral("player_subtitle_delay_ms")), -5000);
  EXPECT_TRUE(waitFor([&] {
    return QCoro::waitFor(player->engine()->propertyText(QStringLiteral("sub-delay")))
               .value_or("")
               .toDouble() == -5.0;
  }));
}

TEST_F(LivePlayerTest, StreamInfoCountsTheEntriesOfEachList) {
  LivePlayerScreen* player = start(request(0));
  // Three audio entries are "auto", "no" and the channel's single track. Without this wait the
  // sheet could be filled before the track list has arrived.
  ASSERT_TRUE(
      waitFor([&] { return player->engine()->isPlaying() && player->engine()->tracks().audio.size() == 3; }));
  QTest::mouseClick(player->overlay()->infoChip(), Qt::LeftButton);
  PlayerInfoSheet* sheet = nullptr;
  ASSERT_TRUE(waitFor([&] { return (sheet = player->findChild<PlayerInfoSheet*>()) != nullptr; }, 5000));
  EXPECT_EQ(sheet->titleText(), QStringLiteral("Stream Info"));
  EXPECT_EQ(sheet->rows().size(), 10);
  EXPECT_EQ(infoValue(sheet, QStringLiteral("Audio Tracks")), QStringLiteral("3"));  // one track and auto, no
  EXPECT_EQ(infoValue(sheet, QStringLiteral("Channel")), QStringLiteral("One"));
  EXPECT_EQ(infoValue(sheet, QStringLiteral("Stream ID")), QStringLiteral("1"));
  EXPECT_EQ(infoValue(sheet, QStringLiteral("Quality")), QStringLiteral("320x240"));
  EXPECT_EQ(infoValue(sheet, QStringLiteral("FPS")), QStringLiteral("25.0"));
  EXPECT_EQ(infoValue(sheet, QStringLiteral("URL Type")), QStringLiteral("ts"));
  EXPECT_EQ(infoValue(sheet, QStringLiteral("Playing")), QStringLiteral("Yes"));
  // A sheet whose rows all fit gets no scroll area, so the null pointer is the expected result
  // here.
  EXPECT_EQ(sheet->scrollArea(), nullptr);  // as tall as its rows
  EXPECT_EQ(player->overlay()->resolutionChipText(), QStringLiteral("320x240"));
  EXPECT_EQ(player->overlay()->fpsChipText(), QStringLiteral("25.0 FPS"));
  sheet->dismiss();
}

TEST_F(LivePlayerTest, WithoutTrackDataTheChipsReadAutoAndDashes) {
  LivePlayerRequest r = request(0);
  // Without a password there is nothing to open, so the player ends in its error state with no
  // track data at all.
  r.password.clear();  // nothing opens
  LivePlayerScreen* player = start(r);
  // Read right after the start, before the error arrives: the placeholders must be there from the
  // beginning.
  EXPECT_EQ(player->overlay()->resolutionChipText(), QStringLiteral("Auto"));
  EXPECT_EQ(player->overlay()->fpsChipText(), QStringLiteral("-- FPS"));
  ASSERT_TRUE(waitFor([&] { return player->state().hasError; }, 5000));
  EXPECT_EQ(player->overlay()->playButton()->playerIcon(), Icon::play);  // nothing plays
  // With no stream there are no track lists to count, not even "auto" and "no".
  QTest::mouseClick(player->overlay()->infoChip(), Qt::LeftButton);
  PlayerInfoSheet* sheet = nullptr;
  ASSERT_TRUE(waitFor([&] { return (sheet = player->findChild<PlayerInfoSheet*>()) != nullptr; }, 5000));
  for (const char* label : {"Video Tracks", "Audio Tracks", "Subtitle Tracks"})
    EXPECT_EQ(infoValue(sheet, QString::fromLatin1(label)), QStringLiteral("0")) << label;
  EXPECT_EQ(infoValue(sheet, QStringLiteral("Playing")), QStringLiteral("No"));
  sheet->dismiss();
}

TEST_F(LivePlayerTest, F1AndShiftSlashOpenTheHelpWithChannelRowsAndSlashAloneDoesNothing) {
  LivePlayerScreen* player = start(request(0));
  QWidget* keys = player->focusWidget();
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_Slash);
  // Gives a sheet opened by mistake time to appear before its absence is checked.
  QTest::qWait(50);
  EXPECT_EQ(player->findChild<ShortcutsHelpSheet*>(), nullptr);
  // On layouts where Shift and slash type a question mark, Qt reports that key as Key_Question
  // with the Shift modifier, not as Key_Slash.
  for (auto [key, modifiers] : {std::pair{Qt::Key_F1, Qt::KeyboardModifiers()},
                                std::pair{Qt::Key_Question, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    QTest::keyClick(keys, key, modifiers);
    ShortcutsHelpSheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = player->findChild<ShortcutsHelpSheet*>()) != nullptr; }, 5000));
    const auto rows = sheet->rowTexts();
    // Stops before rows[2] is read from a list that may be shorter.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[2].first, QStringLiteral("↑ / Page Up"));  // channel keys, no seek keys
    sheet->dismiss();
    ASSERT_TRUE(waitFor([&] { return player->findChild<ShortcutsHelpSheet*>() == nullptr; }, 5000));
    // Opening and closing the sheet can move the focus, so the next key goes to whichever widget
    // holds it now.
    keys = player->focusWidget();
  }
}

TEST_F(LivePlayerTest, EscLeavesWithoutAResult) {
  Navigator navigator(&host);
  navigator.resize(host.size());
  navigator.show();
  navigator.open(new QWidget);
  auto* player = new LivePlayerScreen(request(0), services());
  // start() is not used here, so the fixture's pointer is set by hand. TearDown then deletes the
  // player if the navigator has not done so.
  screen = player;
  std::optional<QVariant> result;
  // This coroutine captures by reference, which works because the lambda is a named local and the
  // test waits for the coroutine before its locals go.
  auto waiting = [&]() -> QCoro::Task<> {
    QCoro::Task<QVariant> route = navigator.push(player);
    result = co_await route;
  };
  QCoro::Task<> running = waiting();
  ASSERT_TRUE(waitFor([&] { return player->isVisible() && player->focusWidget(); }, 5000));
  QTest::keyClick(player->focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 5000));
  // The outer optional tells that the route has returned; the invalid QVariant inside it tells
  // that it returned without a result.
  EXPECT_FALSE(result->isValid());
  test::waitForTask(std::move(running));
}

TEST_F(LivePlayerTest, RightToLeftPutsTheGuideOnTheRightAndKeepsTheListAtTheRightEdge) {
  test::FakeClock clock;
  const QDate day(2026, 3, 2);
  // 10:05 lies inside the programme from 10:00 to 10:30 inserted below, so the guide has a current
  // entry to show.
  clock.setMs(QDateTime(day, QTime(10, 5)).toMSecsSinceEpoch());
  LivePlayerRequest r = request(0);
  r.epgByStreamId.insert(QStringLiteral("1"), {{QStringLiteral("News"), QDateTime(day, QTime(10, 0)),
                                                QDateTime(day, QTime(10, 30))}});
  // Set on the host before the player is made, so that the player inherits the direction as its
  // child.
  host.setLayoutDirection(Qt::RightToLeft);
  host.setLocale(QLocale(QLocale::Arabic));
  LivePlayerScreen* player = start(r);
  player->toggleChannelList();
  QTest::qWait(10);
  LiveNowNextPanel* guide = player->overlay()->nowNextPanel();
  const QRect box(guide->mapTo(player, QPoint(0, 0)), guide->size());
  EXPECT_GT(box.center().x(), player->width() / 2);
  EXPECT_EQ(box.right(), player->width() - 1 - 20);
  // The list does not swap sides with the layout direction: its right edge is at the same place as
  // in the left-to-right test above.
  EXPECT_EQ(player->channelListPanel()->geometry().right(), player->width() - 1 - 20);
  // The channel's Latin name starts next to the back button, whose arrow points right.
  QLabel* name = player->overlay()->nameLabel();
  ASSERT_FALSE(name->text().isEmpty());
  // Measures the painted pixels, since the label's geometry says nothing about the side on which
  // its text is aligned.
  const QRect ink = test::inkOf(name).first;
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.left(), name->width() / 2) << name->text().toStdString();
  PlayerRoundButton* back = player->overlay()->backButton();
  // Both pictures are brought to one pixel format so that they can be compared pixel by pixel.
  const QImage rightToLeft = back->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // Switching the same button to left-to-right gives the reference picture, with size and style
  // unchanged.
  back->setLayoutDirection(Qt::LeftToRight);
  const QImage leftToRight = back->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  // Counts the pixels whose grey values differ by more than 40, so faint differences at smoothed
  // edges do not add up.
  const auto unlike = [](const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
      for (int x = 0; x < a.width(); ++x) count += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 40;
    }
    return count;
  };
  // Up to the anti-aliasing of the disc's edge, the one is the other mirrored.
  EXPECT_LT(unlike(rightToLeft, leftToRight.mirrored(true, false)), 10);
  // The counterpart of the check above: without mirroring, the pictures must clearly differ. A
  // symmetrical icon would pass the first check whichever way it pointed.
  EXPECT_GT(unlike(rightToLeft, leftToRight), 40);
}

// ---- a user's clicks, then keys; the controls coming back ----

TEST_F(LivePlayerTest, KeysStillZapAfterAClickOnTheVolumeSliderOrTheChipRow) {
  timings.openDebounceMs = 50;
  LivePlayerScreen* player = start(request(0));
  // Keys sent to the window reach the focused widget, so the window has to be the active one
  // first.
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  LivePlayerOverlay* overlay = player->overlay();
  QSlider* volume = overlay->volumeControl()->slider();
  auto* rail = overlay->findChild<ScrollRail*>();
  ASSERT_NE(rail, nullptr);
  QWidget* chipRow = rail->content()->viewport();
  struct Click {
    const char* what;
    QWidget* target;
    QPoint at;
  };
  // The first two clicks hit the same spot. The first lands on the bare track and moves the handle
  // there, so the second lands on the handle; two fifths of the width stands for volume 40.
  const Click clicks[] = {
      {"volume track", volume, {volume->width() * 2 / 5, volume->height() / 2}},
      {"volume handle", volume, {volume->width() * 2 / 5, volume->height() / 2}},
      {"chip row, between chips", chipRow, {chipRow->width() - 4, chipRow->height() / 2}},
      {"info chip", overlay->infoChip(), overlay->infoChip()->rect().center()},
  };
  int index = 0;
  // Maps the chip into the viewport's coordinates and requires the whole chip to be visible, not
  // just a part.
  const auto chipInView = [&](QWidget* chip) {
    const QRect shown(chip->mapTo(chipRow, QPoint(0, 0)), chip->size());
    return chipRow->rect().contains(shown);
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.what);
    // The row overflows: the page button brings a chip beyond its end into view, as a user would.
    for (int page = 0; page < 4 && c.target != chipRow && chipRow->isAncestorOf(c.target); ++page) {
      if (chipInView(c.target)) break;
      test::userClick(rail->rightButton());
      // The result is not checked: if the chip is still out of view, the loop pages again, up to
      // four times.
      waitFor([&] { return chipInView(c.target); }, 1000);
    }
    test::userClick(c.target, c.at);
    // Of these targets the info chip opens a sheet. It would take the keys meant for the player,
    // so it is closed first.
    if (QWidget* sheet = player->findChild<PlayerBottomSheet*>()) {  // a chip's sheet opened
      test::userKey(sheet, Qt::Key_Escape);
      ASSERT_TRUE(waitFor([&] { return player->findChild<PlayerBottomSheet*>() == nullptr; }, 5000));
    }
    // Read after the click, which may itself change the volume; the keys that follow must not.
    const double level = overlay->volumeControl()->volume();
    // Two steps forward and one back, a net move of one channel: from 0 the index goes to 1, 2 and
    // back to 1. A slider that had kept the focus would take these keys as volume changes instead.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Up}) test::userKey(player, key);
    index += 1;
    EXPECT_EQ(player->state().currentIndex, index);
    EXPECT_EQ(overlay->volumeControl()->volume(), level);
  }
  // The click on the track set the volume, and it was stored without a drag.
  EXPECT_EQ(PlayerPreferences(prefs).loadPlayerVolume(), 40);
  EXPECT_EQ(player->state().volume, 40);
}

TEST_F(LivePlayerTest, EscClosesTheOpenSheetFirstThenLeaves) {
  Navigator navigator(&host);
  navigator.resize(host.size());
  navigator.show();
  navigator.open(new QWidget);
  auto* player = new LivePlayerScreen(request(0), services());
  screen = player;
  // The coroutine holds its own share of the result, so it can still write to it if a failed
  // assertion ends the test early.
  auto outcome = std::make_shared<std::optional<QVariant>>();
  std::optional<QVariant>& result = *outcome;
  // Parameters instead of captures, because the closure is a temporary and is gone while the
  // coroutine is still suspended.
  QCoro::Task<> running = [](Navigator* nav, QWidget* route,
                             std::shared_ptr<std::optional<QVariant>> out) -> QCoro::Task<> {
    QCoro::Task<QVariant> pushed = nav->push(route);
    *out = co_await pushed;
  }(&navigator, player, outcome);
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  ASSERT_TRUE(waitFor([&] { return player->isVisible() && player->focusWidget(); }, 5000));
  for (QWidget* chip : std::initializer_list<QWidget*>{player->overlay()->audioChip(),
                                                       player->overlay()->subtitleSettingsChip()}) {
    test::userClick(chip);
    ASSERT_TRUE(waitFor([&] { return player->findChild<PlayerBottomSheet*>() != nullptr; }, 5000));
    // Sent to the player's window, not to the sheet, so this also checks that the open sheet has
    // taken the focus or otherwise gets the key first.
    test::userKey(player, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return player->findChild<PlayerBottomSheet*>() == nullptr; }, 5000));
    // An Esc that closed the sheet and also reached the player would end the route shortly
    // afterwards; the pause lets that show.
    QTest::qWait(50);
    EXPECT_FALSE(result.has_value());  // the sheet went, the player stays
    EXPECT_EQ(navigator.currentScreen(), player);
  }
  EXPECT_EQ(player->state().aspectMode, PlayerAspectMode::fit);  // closed without a choice
  // The same key with no sheet left to close now leaves the player.
  test::userKey(player, Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 5000));
  EXPECT_FALSE(result->isValid());
  test::waitForTask(std::move(running));
}

TEST_F(LivePlayerTest, TheWholeChipRowComesBackWithTheControlsAndGoesWithThem) {
  timings.hideControlsMs = 2000;  // long enough for the 180 ms fade in to end on a loaded machine
  LivePlayerScreen* player = start(request(0));
  LivePlayerOverlay* overlay = player->overlay();
  auto* rail = overlay->findChild<ScrollRail*>();
  ASSERT_NE(rail, nullptr);
  const QRect row(rail->mapTo(player, QPoint(0, 0)), rail->size());
  // Both conditions are needed: the state changes at once, while the overlay may stay on screen
  // until its fade out has ended.
  ASSERT_TRUE(waitFor([&] { return !player->state().controlsVisible && overlay->isHidden(); }, 10000));
  // The bare picture under the chip row, kept as the reference for the brightness checks below.
  const QImage hidden = player->grab(row).toImage();

  const QPoint middle = player->rect().center() + QPoint(0, -80);
  // Moves the pointer through the host's window to a point above the centre, away from the chips,
  // so that no hover highlight brightens them.
  test::runInLoop([&] { QTest::mouseMove(host.windowHandle(), player->mapTo(&host, middle)); });
  ASSERT_TRUE(waitFor([&] { return player->state().controlsVisible; }, 5000));
  // Once the fade in has ended, the row is drawn as a whole, without the pointer on a chip.
  ASSERT_TRUE(waitFor(
      [&] { return player->state().controlsVisible && !overlay->graphicsEffect()->isEnabled(); }, 5000));
  const QImage shown = player->grab(row).toImage();
  EXPECT_NE(shown, hidden);
  for (PlayerActionChip* chip : {overlay->channelsChip(), overlay->audioChip(), overlay->subtitleChip()}) {
    EXPECT_TRUE(chip->isVisible());
    // The pictures cover just the row, so the chip's position is made relative to the row's top
    // left corner.
    const QRect r(chip->mapTo(player, QPoint(0, 0)) - row.topLeft(), chip->size());
    // A chip's light fill over the dark scrim: brighter than the same place with the controls hidden.
    const QPoint probe = r.topLeft() + QPoint(r.width() / 2, 3);
    // Asks for more than 8 grey levels of difference, so a chip that is laid out but not painted
    // fails here although isVisible() is true.
    EXPECT_GT(qGray(shown.pixel(probe)), qGray(hidden.pixel(probe)) + 8) << chip->text().toStdString();
  }
  // And gone again with the rest, taking no pointer input.
  ASSERT_TRUE(waitFor([&] { return overlay->isHidden(); }, 10000));
  // childAt skips hidden widgets, so the place where the chip was must now give a widget outside
  // the overlay.
  QWidget* under =
      player->childAt(overlay->channelsChip()->mapTo(player, overlay->channelsChip()->rect().center()));
  EXPECT_TRUE(under && under != overlay && !overlay->isAncestorOf(under));
}

TEST_F(LivePlayerTest, TheVolumeSliderShowsTheStoredVolumeAndThePictureShowsBetweenTheChips) {
  LivePlayerScreen* player = start(request(0));
  LivePlayerOverlay* overlay = player->overlay();
  EXPECT_EQ(overlay->volumeControl()->slider()->value(), 100);  // nothing stored: full volume

  // Between two chips and left of the row alike: the scrim over the picture, no band of its own.
  auto* rail = overlay->findChild<ScrollRail*>();
  ASSERT_NE(rail, nullptr);
  const QImage shown = player->grab().toImage();
  QWidget* channels = overlay->channelsChip();
  // Five pixels to the right of the first chip, in the space before the next one.
  const QPoint gap = channels->mapTo(player, QPoint(channels->width() + 5, channels->height() / 2));
  // At the same height as the gap, so that a scrim which changes from top to bottom has the same
  // shade at both points.
  const QPoint outside(rail->mapTo(player, QPoint(0, 0)).x() - 5, gap.y());
  EXPECT_EQ(QColor(shown.pixel(gap)).name(), QColor(shown.pixel(outside)).name());

  // Removed before the volume is saved, so 35 can reach the next player only by being read from
  // the store at its start.
  delete player;
  PlayerPreferences(prefs).savePlayerVolume(35);
  player = start(request(0));
  EXPECT_EQ(player->overlay()->volumeControl()->slider()->value(), 35);
}

// On a platform without OpenGL (the offscreen one here) the player's view cannot draw: each open
// ends on the error card at once instead of a spinner for ever, and opens nothing. The wait for a
// view that exists but never gets its context is bounded too (tests/player/video_view_test.cpp).
TEST_F(LivePlayerTest, WithoutAPictureEachOpenEndsOnTheErrorCardAtOnce) {
  timings.openDebounceMs = 50;
  LivePlayerServices s = services();
  // The fixture's own services use the "null" output. This one needs a view to draw into, which is
  // what is missing here.
  s.engine = VideoPlayer::Config{QStringLiteral("libmpv"), QStringLiteral("null")};
  LivePlayerScreen* player = start(request(0), std::move(s));
  // The precondition of the whole test: where OpenGL works, the player would get a view and the
  // checks below would not apply.
  ASSERT_FALSE(VideoView::canRender());
  EXPECT_EQ(player->surface()->view(), nullptr);
  ASSERT_TRUE(waitFor([&] { return player->state().hasError; }, 10000));
  EXPECT_TRUE(player->errorCard()->isVisible());
  // The card replaces the spinner; both at once would suggest that the open is still going on.
  EXPECT_FALSE(player->spinner()->isVisible());
  EXPECT_EQ(player->overlay()->playButton()->playerIcon(), Icon::play);  // nothing plays

  // A zap and a retry end on the card too.
  for (const char* step : {"zap", "retry"}) {
    SCOPED_TRACE(step);
    if (std::string(step) == "zap") {
      player->nextLiveChannel();
    } else {
      test::userClick(player->errorCard()->retryButton());
    }
    // Waits for the opening state to end as well, so that the step has settled on the card before
    // the next one begins.
    ASSERT_TRUE(waitFor([&] { return player->state().hasError && !player->state().isOpening; }, 10000));
  }
  // The zap moved from 0 to 1, and the retry tried the same channel again without moving on.
  EXPECT_EQ(player->state().currentIndex, 1);
  EXPECT_EQ(opens->count(), 0);  // nothing was opened without a picture
}

}  // namespace
}  // namespace torvane

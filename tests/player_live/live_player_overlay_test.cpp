// The live overlay, channel list, sheets and keys of the live player.
#include <QListView>

#include "core/widgets/navigator.h"
#include "live_player_fixture.h"
#include "player/screens/live_channel_list_panel.h"
#include "player/screens/live_now_next_panel.h"
#include "player/screens/live_player_overlay.h"
#include "player/widgets/aspect_mode_sheet.h"
#include "player/widgets/player_chips.h"
#include "player/widgets/player_info_sheet.h"
#include "player/widgets/player_video_surface.h"
#include "player/widgets/sheet_choice_row.h"
#include "player/widgets/sheet_value_row.h"
#include "player/widgets/shortcuts_help_sheet.h"
#include "player/widgets/subtitle_style_sheet.h"
#include "support/fake_clock.h"

namespace torvane {
namespace {

using test::LivePlayerTest;

QString infoValue(const PlayerInfoSheet* sheet, const QString& label) {
  for (const InfoRow& row : sheet->rows()) {
    if (row.label == label) return row.value;
  }
  return {};
}

TEST_F(LivePlayerTest, TheChannelListOpensFromItsChipFollowsTheControlsAndZapsOnATap) {
  timings.openDebounceMs = 50;
  timings.hideControlsMs = 200;
  LivePlayerScreen* player = start(request(0));
  LiveChannelListPanel* panel = player->channelListPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->headingText(), QStringLiteral("All Channels"));  // no title given
  EXPECT_FALSE(player->channelListShown());
  QTest::mouseClick(player->overlay()->channelsChip(), Qt::LeftButton);
  EXPECT_TRUE(player->channelListShown());
  EXPECT_EQ(panel->geometry().right(), player->width() - 1 - 20);  // at the right edge
  EXPECT_EQ(panel->y(), 92);

  // Hidden with the controls, back with them.
  ASSERT_TRUE(waitFor([&] { return !player->state().controlsVisible; }, 5000));
  EXPECT_FALSE(player->channelListShown());
  player->showLiveControls();
  EXPECT_TRUE(player->channelListShown());

  QListView* list = panel->list();
  EXPECT_EQ(list->model()->rowCount(), 6);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(2, 0)).center());
  EXPECT_EQ(player->state().currentIndex, 2);
  EXPECT_FALSE(player->state().channelListOpen);
  EXPECT_FALSE(player->channelListShown());
  EXPECT_TRUE(
      panel->model()->data(panel->model()->index(2, 0), LiveChannelListModel::IsCurrentRole).toBool());
}

TEST_F(LivePlayerTest, ATapTogglesTheControlsADoubleTapPausesAndMovementShowsThem) {
  LivePlayerScreen* player = start(request(0));
  ASSERT_TRUE(waitForPlaying());
  player->toggleChannelList();
  QWidget* video = player->surface();
  // Over the video, clear of the controls: whatever overlay layer lies there passes the tap on.
  const QPoint middle = video->mapTo(player, video->rect().center() + QPoint(0, -80));
  QWidget* under = player->childAt(middle);
  ASSERT_NE(under, nullptr);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(player, middle));
  ASSERT_TRUE(waitFor([&] { return !player->state().controlsVisible; }, 5000));
  EXPECT_FALSE(player->state().channelListOpen);  // a tap closes the list too

  under = player->childAt(middle);
  QTest::mouseMove(under, under->mapFrom(player, middle) + QPoint(5, 5));
  EXPECT_TRUE(waitFor([&] { return player->state().controlsVisible; }, 5000));

  under = player->childAt(middle);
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
  r.channel = r.channelList[49'999];
  r.title = QStringLiteral("Everything");
  LivePlayerScreen* player = start(r);
  EXPECT_EQ(player->state().currentIndex, 49'999);
  player->toggleChannelList();
  QListView* list = player->channelListPanel()->list();
  EXPECT_EQ(player->channelListPanel()->headingText(), QStringLiteral("Everything"));
  EXPECT_EQ(list->model()->rowCount(), 50'000);
  EXPECT_TRUE(list->uniformItemSizes());
  list->scrollToBottom();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(49'998, 0)).center());
  EXPECT_EQ(player->state().currentIndex, 49'998);
  player->nextLiveChannel();
  player->nextLiveChannel();
  EXPECT_EQ(player->state().currentIndex, 0);  // wrapped
}

TEST_F(LivePlayerTest, TheChosenAspectModeIsStoredAndTheNextPlayerStartsWithIt) {
  LivePlayerScreen* player = start(request(0));
  QTest::mouseClick(player->overlay()->aspectChip(), Qt::LeftButton);
  AspectModeSheet* sheet = nullptr;
  ASSERT_TRUE(waitFor([&] { return (sheet = player->findChild<AspectModeSheet*>()) != nullptr; }, 5000));
  QTest::mouseClick(sheet->rows()[4], Qt::LeftButton);  // Zoom
  ASSERT_TRUE(waitFor([&] { return player->state().aspectMode == PlayerAspectMode::zoom; }, 5000));
  EXPECT_EQ(prefs.getString(QStringLiteral("player_aspect_mode")), QStringLiteral("zoom"));
  EXPECT_TRUE(waitFor([&] {
    return QCoro::waitFor(player->engine()->propertyText(QStringLiteral("panscan")))
               .value_or(QString())
               .toDouble() == 1.0;
  }));
  delete player;
  LivePlayerScreen second(request(1), services());
  EXPECT_EQ(second.state().aspectMode, PlayerAspectMode::zoom);
}

TEST_F(LivePlayerTest, SubtitleTimingAtTheLeftEndIsStoredAndReachesTheEngineOnlyAfterConfirm) {
  LivePlayerScreen* player = start(request(0));
  ASSERT_TRUE(waitForPlaying());
  for (bool confirm : {false, true}) {
    QTest::mouseClick(player->overlay()->subtitleSettingsChip(), Qt::LeftButton);
    SubtitleStyleSheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = player->findChild<SubtitleStyleSheet*>()) != nullptr; }, 5000));
    sheet->timingSlider()->setValue(sheet->timingSlider()->minimum());
    EXPECT_EQ(sheet->timingRow()->valueText(), QStringLiteral("-5.0 s"));
    QTest::mouseClick(confirm ? sheet->confirmButton() : sheet->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return player->findChild<SubtitleStyleSheet*>() == nullptr; }, 5000));
    if (!confirm) {
      QTest::qWait(100);
      EXPECT_EQ(player->state().subtitleStyle.delayMs, 0);
      EXPECT_FALSE(prefs.getInt(QStringLiteral("player_subtitle_delay_ms")).has_value());
      EXPECT_EQ(
          QCoro::waitFor(player->engine()->propertyText(QStringLiteral("sub-delay"))).value_or("").toDouble(),
          0.0);
    }
  }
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
  EXPECT_EQ(sheet->scrollArea(), nullptr);  // as tall as its rows
  EXPECT_EQ(player->overlay()->resolutionChipText(), QStringLiteral("320x240"));
  EXPECT_EQ(player->overlay()->fpsChipText(), QStringLiteral("25.0 FPS"));
  sheet->dismiss();
}

TEST_F(LivePlayerTest, WithoutTrackDataTheChipsReadAutoAndDashes) {
  LivePlayerRequest r = request(0);
  r.password.clear();  // nothing opens
  LivePlayerScreen* player = start(r);
  EXPECT_EQ(player->overlay()->resolutionChipText(), QStringLiteral("Auto"));
  EXPECT_EQ(player->overlay()->fpsChipText(), QStringLiteral("-- FPS"));
}

TEST_F(LivePlayerTest, F1AndShiftSlashOpenTheHelpWithChannelRowsAndSlashAloneDoesNothing) {
  LivePlayerScreen* player = start(request(0));
  QWidget* keys = player->focusWidget();
  ASSERT_NE(keys, nullptr);
  QTest::keyClick(keys, Qt::Key_Slash);
  QTest::qWait(50);
  EXPECT_EQ(player->findChild<ShortcutsHelpSheet*>(), nullptr);
  for (auto [key, modifiers] : {std::pair{Qt::Key_F1, Qt::KeyboardModifiers()},
                                std::pair{Qt::Key_Question, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
    QTest::keyClick(keys, key, modifiers);
    ShortcutsHelpSheet* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = player->findChild<ShortcutsHelpSheet*>()) != nullptr; }, 5000));
    const auto rows = sheet->rowTexts();
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[2].first, QStringLiteral("↑ / Page Up"));  // channel keys, no seek keys
    sheet->dismiss();
    ASSERT_TRUE(waitFor([&] { return player->findChild<ShortcutsHelpSheet*>() == nullptr; }, 5000));
    keys = player->focusWidget();
  }
}

TEST_F(LivePlayerTest, EscLeavesWithoutAResult) {
  Navigator navigator(&host);
  navigator.resize(host.size());
  navigator.show();
  navigator.open(new QWidget);
  auto* player = new LivePlayerScreen(request(0), services());
  screen = player;
  std::optional<QVariant> result;
  auto waiting = [&]() -> QCoro::Task<> {
    QCoro::Task<QVariant> route = navigator.push(player);
    result = co_await route;
  };
  QCoro::Task<> running = waiting();
  ASSERT_TRUE(waitFor([&] { return player->isVisible() && player->focusWidget(); }, 5000));
  QTest::keyClick(player->focusWidget(), Qt::Key_Escape);
  ASSERT_TRUE(waitFor([&] { return result.has_value(); }, 5000));
  EXPECT_FALSE(result->isValid());
  test::waitForTask(std::move(running));
}

TEST_F(LivePlayerTest, RightToLeftPutsTheGuideOnTheRightAndKeepsTheListAtTheRightEdge) {
  test::FakeClock clock;
  const QDate day(2026, 3, 2);
  clock.setMs(QDateTime(day, QTime(10, 5)).toMSecsSinceEpoch());
  LivePlayerRequest r = request(0);
  r.epgByStreamId.insert(QStringLiteral("1"), {{QStringLiteral("News"), QDateTime(day, QTime(10, 0)),
                                                QDateTime(day, QTime(10, 30))}});
  host.setLayoutDirection(Qt::RightToLeft);
  host.setLocale(QLocale(QLocale::Arabic));
  LivePlayerScreen* player = start(r);
  player->toggleChannelList();
  QTest::qWait(10);
  LiveNowNextPanel* guide = player->overlay()->nowNextPanel();
  const QRect box(guide->mapTo(player, QPoint(0, 0)), guide->size());
  EXPECT_GT(box.center().x(), player->width() / 2);
  EXPECT_EQ(box.right(), player->width() - 1 - 20);
  EXPECT_EQ(player->channelListPanel()->geometry().right(), player->width() - 1 - 20);
}

}  // namespace
}  // namespace torvane

// The movie and episode players driven as a user does: a click on the volume slider, the seek
// bar or the chip row, then keys pressed on the window, which must still reach the player.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QSlider>

#include "core/widgets/scroll_rail.h"
#include "player/player_preferences.h"
#include "player/user_input.h"
#include "player/video_player.h"
#include "player/widgets/on_demand_controls.h"
#include "player/widgets/playback_progress_bar.h"
#include "player/widgets/player_bottom_sheet.h"
#include "player/widgets/player_chips.h"
#include "player/widgets/player_shortcuts.h"
#include "player/widgets/volume_control.h"
#include "player_vod/vod_player_fixture.h"

namespace torvane::test {
namespace {

using KeysAfterClickTest = VodPlayerTest;

// Presses `key` and waits for the seek badge it must raise; true when it came.
bool keySeeks(OnDemandPlayerScreen* screen, Qt::Key key, int offset) {
  const int serial = screen->seekBadge() ? screen->seekBadge()->serial : -1;
  userKey(screen, key);
  return waitUntil([&] {
    return screen->seekBadge() && screen->seekBadge()->serial != serial &&
           screen->seekBadge()->offsetSeconds == offset;
  });
}

// The clicks every on-demand player gets, each followed by its seek keys.
void clickEachControlThenSeek(OnDemandPlayerScreen* screen, PreferencesStore& prefs) {
  auto* controls = screen->findChild<OnDemandControls*>();
  ASSERT_NE(controls, nullptr);
  QSlider* volume = controls->volumeControl()->slider();
  QSlider* seekBar = screen->progressBar()->slider();
  auto* rail = controls->findChild<ScrollRail*>();
  ASSERT_NE(rail, nullptr);
  QWidget* chipRow = rail->content()->viewport();

  // Volume track: the volume goes to the point and is stored; the arrows still seek.
  screen->showControls();
  userClick(volume, QPoint(volume->width() * 3 / 5, volume->height() / 2));
  EXPECT_EQ(screen->volume(), 60);
  EXPECT_EQ(PlayerPreferences(prefs).loadPlayerVolume(), 60);
  EXPECT_TRUE(keySeeks(screen, Qt::Key_Right, 10));
  EXPECT_TRUE(keySeeks(screen, Qt::Key_Left, -10));
  EXPECT_EQ(screen->volume(), 60);

  // Seek bar: a click seeks to the point; the arrows still seek from there.
  ASSERT_TRUE(waitUntil([&] { return screen->duration() > 0; }));
  screen->showControls();
  userClick(seekBar, QPoint(seekBar->width() / 2, seekBar->height() / 2));
  EXPECT_TRUE(waitUntil([&] { return std::abs(screen->engine()->position() - screen->duration() / 2) < 5; }))
      << screen->engine()->position() << " of " << screen->duration();
  EXPECT_TRUE(keySeeks(screen, Qt::Key_Right, 10));
  EXPECT_TRUE(keySeeks(screen, Qt::Key_Left, -10));

  // Chip row: a sheet opened from a chip closes with Esc, and the row's free end keeps no focus.
  screen->showControls();
  userClick(controls->speedChip());
  ASSERT_TRUE(waitUntil([&] { return screen->findChild<PlayerBottomSheet*>() != nullptr; }));
  userKey(screen, Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return screen->findChild<PlayerBottomSheet*>() == nullptr; }));
  EXPECT_TRUE(keySeeks(screen, Qt::Key_Right, 10));
  screen->showControls();
  userClick(chipRow, QPoint(chipRow->width() - 2, chipRow->height() / 2));
  if (screen->findChild<PlayerBottomSheet*>()) {  // the row overflowed: a chip lay there
    userKey(screen, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen->findChild<PlayerBottomSheet*>() == nullptr; }));
  }
  for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_End}) userKey(screen, key);  // nothing to scroll
  EXPECT_EQ(rail->content()->horizontalScrollBar()->value(), 0);
  EXPECT_TRUE(keySeeks(screen, Qt::Key_Left, -10));
  EXPECT_TRUE(qobject_cast<PlayerShortcuts*>(QApplication::focusWidget()));
}

TEST_F(KeysAfterClickTest, MoviePlayerKeysSurviveClicksOnItsControls) {
  serve("30", vodMedia().movie100);
  auto* screen = openMovie(storeMovie("30", 0), false);
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->isPlaying() && screen->position() >= 1; }, 30000));
  screen->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen->window()));
  clickEachControlThenSeek(screen, prefs());
}

TEST_F(KeysAfterClickTest, EpisodePlayerKeysSurviveClicksOnItsControlsAndStillChangeEpisode) {
  serve("a", vodMedia().movie100);
  serve("b", vodMedia().movie20);
  awaitTask(database->insert(series(QStringLiteral("78"), QStringLiteral("Tideline"), QStringLiteral("1"))));
  Sery row;
  row.seriesId = QStringLiteral("78");
  row.name = QStringLiteral("Tideline");
  const EpisodePlaylist playlist{{"1",
                                  {EpisodePlaylistEntry{"a", "Episode A", "1", "mp4"},
                                   EpisodePlaylistEntry{"b", "Episode B", "1", "mp4"}}}};
  auto* screen = push(
      new EpisodePlayerScreen(EpisodePlayerRequest{row, playlist, "1", "a", server(), QStringLiteral("demo"),
                                                   QStringLiteral("demo"), false},
                              playerServices(), headless()));
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->isPlaying() && screen->position() >= 1; }, 30000));
  screen->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(screen->window()));
  clickEachControlThenSeek(screen, prefs());

  // The info chip of the row, then Page Down: the next episode.
  auto* controls = screen->findChild<OnDemandControls*>();
  screen->showControls();
  userClick(controls->resolutionChip());
  userKey(screen, Qt::Key_PageDown);
  EXPECT_TRUE(waitUntil([&] { return screen->currentEpisode().id == QStringLiteral("b"); }));
}

}  // namespace
}  // namespace torvane::test

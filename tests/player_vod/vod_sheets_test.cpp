/*
 * Drives the players' bottom sheets with real clicks and checks three places for the effect: the
 * screen, the engine's properties or selected tracks, and the stored preferences. A test starts a
 * film or an episode, opens a sheet from its chip in the controls, changes something and then
 * polls, because the engine and the sheets answer later. Where a choice has to last, the test goes
 * on to a second player or episode and looks at what that one starts with. The streams come from
 * the base fixture's server, so an id has to be mapped before its player opens.
 */
#include <QListWidget>
#include <QSlider>
#include <QTest>

#include "player/episode_playlist.h"
#include "player/player_preferences.h"
#include "player/video_player.h"
#include "player/widgets/aspect_mode_sheet.h"
#include "player/widgets/on_demand_controls.h"
#include "player/widgets/player_chips.h"
#include "player/widgets/player_info_sheet.h"
#include "player/widgets/player_round_button.h"
#include "player/widgets/sheet_choice_row.h"
#include "player/widgets/sheet_value_row.h"
#include "player/widgets/shortcuts_help_sheet.h"
#include "player/widgets/subtitle_style_sheet.h"
#include "player/widgets/track_option_sheet.h"
#include "player_vod/vod_player_fixture.h"
#include "support/await.h"

namespace torvane::test {
namespace {

// The movie and episode players' side of the sheets: what a choice changes on the player, the
// engine and the stored preferences.
class VodSheetsTest : public VodPlayerTest {
 public:
  // Polls the screen's children until one sheet of this type is open and returns it, or null after
  // the wait's time limit. The isOpen check matters because a closed sheet can still be a child of
  // the screen when the next one opens. Callers test for null before they use it.
  template <typename Sheet>
  Sheet* waitForSheet(QWidget* screen) {
    Sheet* sheet = nullptr;
    waitUntil([&] {
      sheet = nullptr;
      for (auto* candidate : screen->findChildren<Sheet*>()) {
        if (candidate->isOpen()) sheet = candidate;
      }
      return sheet != nullptr;
    });
    return sheet;
  }

  // Looks for the common base class, so a sheet of whatever kind counts.
  static bool sheetOpen(QWidget* screen) {
    const auto sheets = screen->findChildren<PlayerBottomSheet*>();
    return std::any_of(sheets.begin(), sheets.end(), [](PlayerBottomSheet* s) { return s->isOpen(); });
  }

  // Finds the row by its exact text and clicks its centre, in the viewport's coordinates, as a
  // user would. A missing label records a failure but returns normally, so the caller's next wait
  // fails as well.
  static void chooseTrack(TrackOptionSheet* sheet, const QString& label) {
    QListWidget* list = sheet->list();
    for (int i = 0; i < list->count(); ++i) {
      if (list->item(i)->text() == label) {
        const QPoint at = list->visualItemRect(list->item(i)).center();
        inLoop([&] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at); });
        return;
      }
    }
    ADD_FAILURE() << "no row " << label.toStdString();
  }

  static QString property(VideoPlayer* engine, const QString& name) {
    return waitForTask(engine->propertyText(name)).value_or(QString());
  }

  // Starts from the beginning, since the row is stored with no progress. The screen is returned
  // even if it did not play in 30 s; the failure is then already recorded.
  MoviePlayerScreen* playingMovie(const QString& id, const QString& file) {
    serve(id, file);
    auto* screen = openMovie(storeMovie(id, 0), false);
    EXPECT_TRUE(waitUntil([&] { return screen->engine()->isPlaying(); }, 30000));
    return screen;
  }
};

TEST_F(VodSheetsTest, SubtitleStyleCancelKeepsEverythingConfirmAppliesAndStores) {
  auto* screen = playingMovie("30", testMedia().mp4);
  const SubtitleStyle before = screen->subtitleStyle();

  click(screen->controls()->chip("subtitleSettings"));
  auto* sheet = waitForSheet<SubtitleStyleSheet>(screen);
  ASSERT_NE(sheet, nullptr);
  inLoop([&] {
    // All three sliders are moved away from their values first, so that Cancel has something to
    // throw away.
    sheet->sizeSlider()->setValue(sheet->sizeSlider()->maximum());
    sheet->timingSlider()->setValue(sheet->timingSlider()->minimum());
    sheet->backgroundSlider()->setValue(0);
  });
  click(sheet->cancelButton());
  ASSERT_TRUE(waitUntil([&] { return !sheetOpen(screen); }));
  EXPECT_EQ(screen->subtitleStyle(), before);
  // The keys must be absent altogether: Cancel may not even write the old values.
  EXPECT_FALSE(prefs().contains(PlayerPreferenceKeys::subtitleDelayMs));
  EXPECT_FALSE(prefs().contains(PlayerPreferenceKeys::subtitleFontSize));
  EXPECT_EQ(property(screen->engine(), "sub-delay").toDouble(), 0.0);

  click(screen->controls()->chip("subtitleSettings"));
  sheet = waitForSheet<SubtitleStyleSheet>(screen);
  ASSERT_NE(sheet, nullptr);
  // The slider's minimum is -5000 ms, shown as "-5.0 s" in the row and passed to the engine in
  // seconds.
  inLoop([&] { sheet->timingSlider()->setValue(sheet->timingSlider()->minimum()); });
  EXPECT_EQ(sheet->timingRow()->valueText(), QStringLiteral("-5.0 s"));
  click(sheet->confirmButton());
  ASSERT_TRUE(waitUntil([&] { return prefs().getInt(PlayerPreferenceKeys::subtitleDelayMs) == -5000; }));
  EXPECT_EQ(screen->subtitleStyle().delayMs, -5000);
  // The engine prints more decimals than needed, so the first six characters are compared.
  EXPECT_EQ(property(screen->engine(), "sub-delay").left(6), QStringLiteral("-5.000"));
}

TEST_F(VodSheetsTest, ZoomIsStoredAndTheNextPlayerStartsWithIt) {
  auto* screen = playingMovie("31", testMedia().mp4);
  click(screen->controls()->chip("aspect"));
  auto* sheet = waitForSheet<AspectModeSheet>(screen);
  ASSERT_NE(sheet, nullptr);
  // The fifth row is zoom; a new row placed above it would shift this index.
  click(sheet->rows().at(4));
  ASSERT_TRUE(waitUntil([&] { return screen->aspectMode() == PlayerAspectMode::zoom; }));
  EXPECT_EQ(prefs().getString(PlayerPreferenceKeys::aspectMode), QStringLiteral("zoom"));
  // The movie player is popped first, so what the episode player starts with comes from the
  // preferences and not from a player still open.
  inLoop([&] { navigator()->pop(); });

  serve("e1", testMedia().mp4);
  Sery row;
  row.seriesId = QStringLiteral("5");
  auto* next = push(new EpisodePlayerScreen(
      {row, {{"1", {{"e1", "One", "1", "mp4"}}}}, "1", "e1", server(), "demo", "demo", false},
      playerServices(), headless()));
  // The mode has to be in place by the first open, so the test waits for that open and not for
  // playback.
  ASSERT_TRUE(waitUntil([&] { return next->engineOpenCount() == 1; }));
  EXPECT_EQ(next->aspectMode(), PlayerAspectMode::zoom);
  // Zoom reaches the engine as a panscan of 1, which fills the view by cropping.
  EXPECT_EQ(property(next->engine(), "panscan").toDouble(), 1.0);
}

// First the film's subtitles are chosen (restored on the next open), then "no": the open after
// that must not bring the subtitles back.
TEST_F(VodSheetsTest, SubtitlesTurnedOffInAMovieStayOffWhenItOpensAgain) {
  serve("32", testMedia().mkv);
  const Movy row = storeMovie("32", 0);
  // A new store object is built for each look, so the value comes from the preferences and not
  // from the player's own copy.
  const auto stored = [&] {
    return PlaybackOptionsStore(prefs()).loadSavedTracks(movieContentKey("32")).subtitleTrackId;
  };
  const auto openAndChoose = [&](const QString& expectedAtOpen, const QString& choice,
                                 const QString& choiceId) {
    auto* screen = openMovie(row, false);
    // Three entries are "auto", "no" and the one subtitle track.
    EXPECT_TRUE(waitUntil([&] { return screen->engine()->tracks().subtitle.size() == 3; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return screen->engine()->selectedTracks().subtitle == expectedAtOpen; }));
    // The restore passes run 150 ms apart once the film is listed: a second of playing has seen them.
    EXPECT_TRUE(waitUntil([&] { return screen->engine()->position() >= 1.0; }, 30000));
    // The same check as before the wait: a restore pass that came late and changed the selection
    // is caught here.
    EXPECT_EQ(screen->engine()->selectedTracks().subtitle, expectedAtOpen);
    if (!choice.isEmpty()) {
      click(screen->controls()->chip("subtitle"));
      auto* sheet = waitForSheet<TrackOptionSheet>(screen);
      if (!sheet) return;
      chooseTrack(sheet, choice);
      EXPECT_TRUE(waitUntil([&] { return stored() == choiceId; }));
      // The engine's report of the new selection may follow the reply to the request.
      EXPECT_TRUE(waitUntil([&] { return screen->engine()->selectedTracks().subtitle == choiceId; }))
          << screen->engine()->selectedTracks().subtitle.toStdString();
    }
    inLoop([&] { navigator()->pop(); });
  };
  // The first open starts at "no" and stores track 1, the second starts at track 1 and stores
  // "no", and the third chooses nothing and has to stay at "no".
  openAndChoose(QStringLiteral("no"), QStringLiteral("English subtitles"), QStringLiteral("1"));
  openAndChoose(QStringLiteral("1"), QStringLiteral("no"), QStringLiteral("no"));
  openAndChoose(QStringLiteral("no"), QString(), QString());
}

TEST_F(VodSheetsTest, AudioTrackChosenInOneEpisodeIsSelectedInTheNext) {
  serve("e1", testMedia().mkv);
  serve("e2", testMedia().mkv);
  Sery row;
  row.seriesId = QStringLiteral("6");
  const EpisodePlaylist playlist{{"1", {{"e1", "One", "1", "mkv"}, {"e2", "Two", "1", "mkv"}}}};
  auto* screen = push(new EpisodePlayerScreen({row, playlist, "1", "e1", server(), "demo", "demo", false},
                                              playerServices(), headless()));
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->isPlaying(); }, 30000));
  // Four entries are "auto", "no" and two audio tracks, of which the German one has the id 2.
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->tracks().audio.size() == 4; }));
  click(screen->controls()->chip("audio"));
  auto* sheet = waitForSheet<TrackOptionSheet>(screen);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->titleText(), QStringLiteral("Audio Tracks"));
  chooseTrack(sheet, QStringLiteral("Deutsch 880 Hz"));
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->selectedTracks().audio == QStringLiteral("2"); }));

  click(screen->controls()->nextButton());
  // The current episode changes with the click itself, while the engine opens the new stream
  // later.
  ASSERT_EQ(screen->currentEpisode().id, "e2");
  // The open count keeps the first episode, which may still be playing, from passing for the
  // second.
  ASSERT_TRUE(
      waitUntil([&] { return screen->engineOpenCount() == 2 && screen->engine()->isPlaying(); }, 30000));
  EXPECT_TRUE(waitUntil([&] { return screen->engine()->selectedTracks().audio == QStringLiteral("2"); }));
}

TEST_F(VodSheetsTest, MovieInfoCountsTheEntriesOfEachTrackList) {
  auto* screen = playingMovie("33", testMedia().mp4);
  // Playback can start before the tracks are listed, so the sheet is opened once the count is
  // known.
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->tracks().audio.size() == 3; }));
  click(screen->controls()->chip("info"));
  auto* sheet = waitForSheet<PlayerInfoSheet>(screen);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->titleText(), QStringLiteral("Movie Info"));
  QMap<QString, QString> rows;
  for (const InfoRow& row : sheet->rows()) rows[row.label] = row.value;
  EXPECT_EQ(rows.value("Movie"), QStringLiteral("Film 33"));
  EXPECT_EQ(rows.value("Audio Tracks"), QStringLiteral("3"));  // "auto", "no" and the one track
  EXPECT_EQ(rows.value("Duration"), QStringLiteral("00:06"));
  // Counted on the list and not on the map, where two rows with the same label would become one.
  EXPECT_EQ(sheet->rows().size(), 6);
}

TEST_F(VodSheetsTest, HelpOpensWithF1AndQuestionMarkNotWithSlash) {
  auto* screen = playingMovie("34", testMedia().mp4);
  auto* keys = screen->findChild<PlayerShortcuts*>();
  // On many keyboards the question mark shares its key with the slash, so the bare slash is
  // checked to do nothing.
  pressKey(keys, Qt::Key_Slash);
  EXPECT_FALSE(sheetOpen(screen));

  pressKey(keys, Qt::Key_F1);
  auto* help = waitForSheet<ShortcutsHelpSheet>(screen);
  ASSERT_NE(help, nullptr);
  QStringList rowKeys;
  for (const auto& row : help->rowTexts()) rowKeys << row.first;
  EXPECT_TRUE(rowKeys.contains(QStringLiteral("← / J")));
  EXPECT_FALSE(rowKeys.contains(QStringLiteral("↑ / Page Up")));
  // The first help sheet has to be closed before the next key, or the last wait would find it and
  // pass without a new one.
  inLoop([&] { help->dismiss(); });
  ASSERT_TRUE(waitUntil([&] { return !sheetOpen(screen); }));

  // The question mark is sent with Shift held, as it is typed, so the shortcut has to accept that
  // modifier.
  inLoop([&] { QTest::keyClick(keys, Qt::Key_Question, Qt::ShiftModifier); });
  EXPECT_NE(waitForSheet<ShortcutsHelpSheet>(screen), nullptr);
}

}  // namespace
}  // namespace torvane::test

/*
 * Checks the episode player in two layers: first the plain functions that order a playlist, find
 * neighbours, choose the start and build stream addresses, then the whole screen with its engine.
 * Where a screen test needs media or stored preferences, they are put in place before the screen
 * is pushed, so that it finds them as it opens. The test then waits for a condition on the screen
 * or its engine, since opening and playing take time. Keys and clicks drive the screen, and the
 * results are read from it and from the preferences.
 */
#include <QSignalSpy>

#include "player/episode_playlist.h"
#include "player/movie_player_logic.h"
#include "player/video_player.h"
#include "player/widgets/episode_list_panel.h"
#include "player/widgets/on_demand_controls.h"
#include "player/widgets/on_demand_error_card.h"
#include "player/widgets/on_demand_top_bar.h"
#include "player/widgets/player_chips.h"
#include "player/widgets/player_round_button.h"
#include "player_vod/vod_player_fixture.h"

namespace torvane::test {
namespace {

using namespace std::chrono_literals;

EpisodePlaylistEntry entry(const QString& id, const QString& season, const QString& extension = "mp4") {
  return {id, QStringLiteral("Episode ") + id, season, extension};
}

// {"1": [a, b], "2": [c], "10": [d]}, given out of order.
EpisodePlaylist fourEpisodes() {
  // Season keys are text, and compared as text "10" would come before "2". Expecting a, b, c, d
  // therefore shows that seasons are ordered by number.
  return {{"10", {entry("d", "10")}}, {"1", {entry("a", "1"), entry("b", "1")}}, {"2", {entry("c", "2")}}};
}

QStringList ids(const QList<EpisodePlaylistEntry>& entries) {
  QStringList out;
  for (const auto& e : entries) out << e.id;
  return out;
}

TEST(EpisodePlaylistLogic, PlayingOrderNeighboursAndStart) {
  const auto playlist = fourEpisodes();
  EXPECT_EQ(ids(episodesInOrder(playlist)), (QStringList{"a", "b", "c", "d"}));
  // The step from b to c crosses from season 1 into season 2, so neighbours are looked up over the
  // whole playlist. Going past either end, or asking for an id that is not in it, gives nothing.
  EXPECT_EQ(nextEpisode(playlist, "b")->id, "c");
  EXPECT_EQ(previousEpisode(playlist, "c")->id, "b");
  EXPECT_FALSE(nextEpisode(playlist, "d"));
  EXPECT_FALSE(previousEpisode(playlist, "a"));
  EXPECT_FALSE(nextEpisode(playlist, "zz"));
  // A key that is no number counts as 0 and plays first; equal keys keep their order.
  const EpisodePlaylist odd{{"2", {entry("x", "2")}},
                            {"special", {entry("s", "special")}},
                            {"1", {entry("y", "1")}},
                            {"0", {entry("z", "0")}}};
  // The keys count as 2, 0, 1 and 0 in the order given. "special" and "0" tie and keep that order,
  // so s comes before z, then y, then x.
  EXPECT_EQ(ids(episodesInOrder(odd)), (QStringList{"s", "z", "y", "x"}));

  struct Case {
    QString season, id, startId, panel;
  };
  const Case cases[] = {
      {"1", "b", "b", "1"},   // found in its season
      {"1", "c", "c", "2"},   // found in another season: the panel shows that one
      {"2", "zz", "c", "2"},  // not found: the season's first
      {"7", "zz", "a", "1"},  // not found, empty season: the first of all
  };
  for (const Case& c : cases) {
    const StartEpisode start = resolveStartEpisode(playlist, c.season, c.id);
    EXPECT_EQ(start.entry.id, c.startId) << c.season.toStdString() << "/" << c.id.toStdString();
    EXPECT_EQ(start.panelSeason, c.panel);
  }
  const StartEpisode none = resolveStartEpisode({}, "1", "a");
  // An empty playlist still yields an entry, a placeholder with no id. An entry without an id gets
  // an empty stream address, as checked below, so the screen has nothing to open.
  EXPECT_EQ(none.entry, (EpisodePlaylistEntry{"", "Episode", "", "mp4"}));

  EXPECT_TRUE(episodeStreamUrl("http://h:1", "u", "p", entry("42", "1", "")).endsWith("/series/u/p/42.mp4"));
  EXPECT_TRUE(
      episodeStreamUrl("http://h:1", "u", "p", entry("42", "1", "mkv")).endsWith("/series/u/p/42.mkv"));
  EXPECT_TRUE(episodeStreamUrl("http://h:1", "u", "p", entry("", "1")).isEmpty());
  EXPECT_TRUE(episodeStreamUrl("", "u", "p", entry("42", "1")).isEmpty());
  // 4:57 of 5:00 is within the last five seconds.
  EXPECT_FALSE(resumePointToSave(297, 300));
}

// Adds series "77" to the base fixture and the means to open its episodes. The id is repeated in
// the stored row, the request and the preference keys, and all must agree or the checks would look
// at another series.
class EpisodePlayerTest : public VodPlayerTest {
 public:
  void SetUp() override {
    VodPlayerTest::SetUp();
    awaitTask(database->insert(
        series(QStringLiteral("77"), QStringLiteral("Harbour Lights"), QStringLiteral("1"))));
  }

  // The row in the request is built by hand and sets only the id and name, so it is not the stored
  // row. season and id name the episode to start with, and resume asks for its saved position.
  EpisodePlayerScreen* openEpisodes(EpisodePlaylist playlist, const QString& season, const QString& id,
                                    bool resume, OnDemandPlayerConfig config = headless()) {
    Sery row;
    row.seriesId = QStringLiteral("77");
    row.name = QStringLiteral("Harbour Lights");
    EpisodePlayerRequest request{
        row,   std::move(playlist), season, id, server(), QStringLiteral("demo"), QStringLiteral("demo"),
        resume};
    return push(new EpisodePlayerScreen(request, playerServices(), std::move(config)));
  }

  // Reads the row from the database and not from the screen, so it shows what was really stored. A
  // missing row is replaced by a default Sery.
  bool seriesWatched() {
    return awaitTask(database->getSeriesBySeriesId(QStringLiteral("77"))).value_or(Sery{}).isWatched;
  }

  // Counts the engine opens per episode id.
  void countOpens(EpisodePlayerScreen* screen) {
    // The count goes to the episode that is current when the open starts. Only opens after this
    // call are seen, so it has to follow openEpisodes() before the event loop runs again.
    QObject::connect(screen, &OnDemandPlayerScreen::engineOpenStarted, &context,
                     [this, screen](int) { opens[screen->currentEpisode().id] += 1; });
  }

  QObject context;
  QMap<QString, int> opens;
};

TEST_F(EpisodePlayerTest, AutoNextOpensTheNextEpisodeOnceFromItsStart) {
  serve("a", testMedia().mp4);
  serve("b", testMedia().mp4);
  // b has a saved position; auto-next ignores it.
  PreferencesStore::logWriteFailure(prefs().setInt(seriesProgressKey("77", "b"), 2), "progress");
  const EpisodePlaylist playlist{{"1", {entry("a", "1"), entry("b", "1")}}};
  auto* screen = openEpisodes(playlist, "1", "a", false);
  countOpens(screen);
  QSignalSpy ends(screen->engine(), &VideoPlayer::endOfFile);
  std::optional<double> secondResume;
  // Request 1 is episode a and request 2 is b, so only the second result is kept. The optional
  // stays empty until then, which lets the wait tell "not yet" from the -1 that stands for no
  // resume.
  QObject::connect(screen, &OnDemandPlayerScreen::resumeStepEnded, &context, [&](int id, double target) {
    if (id == 2) secondResume = target;
  });
  ASSERT_TRUE(
      waitUntil([&] { return screen->currentEpisode().id == "b" && secondResume.has_value(); }, 60000));
  EXPECT_EQ(*secondResume, -1);
  // b is the last episode: its end opens nothing.
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const auto& args : ends) {
          // The spy still holds a's end when b becomes current, so the reason and the id alone
          // would match too early. The position above 5 shows that b itself has played.
          if (args.at(0).value<EndFileReason>() == EndFileReason::eof && screen->currentEpisode().id == "b" &&
              screen->engine()->position() > 5)
            return true;
        }
        return false;
      },
      60000));
  EXPECT_EQ(opens.value("a"), 1);
  EXPECT_EQ(opens.value("b"), 1);
  EXPECT_EQ(screen->engineOpenCount(), 2);
  EXPECT_TRUE(seriesWatched());
  EXPECT_EQ(prefs().getString(seriesLastEpisodeKey("77")), QStringLiteral("b"));
  EXPECT_EQ(prefs().getString(seriesLastSeasonKey("77")), QStringLiteral("1"));
}

TEST_F(EpisodePlayerTest, AutoNextOffOpensNothingAtTheEnd) {
  serve("a", testMedia().mp4);
  serve("b", testMedia().mp4);
  PreferencesStore::logWriteFailure(prefs().setBool(kSeriesAutoPlayNextKey, false), "auto next");
  auto* screen = openEpisodes({{"1", {entry("a", "1"), entry("b", "1")}}}, "1", "a", false);
  EXPECT_EQ(screen->controls()->autoNextChip()->label(), QStringLiteral("Auto Next Off"));
  QSignalSpy ends(screen->engine(), &VideoPlayer::endOfFile);
  ASSERT_TRUE(waitUntil(
      [&] {
        return std::any_of(ends.begin(), ends.end(), [](const QList<QVariant>& args) {
          return args.at(0).value<EndFileReason>() == EndFileReason::eof;
        });
      },
      60000));
  EXPECT_EQ(screen->engineOpenCount(), 1);
  EXPECT_EQ(screen->currentEpisode().id, "a");

  // The chip turns it on again and stores it.
  click(screen->controls()->autoNextChip());
  EXPECT_EQ(screen->controls()->autoNextChip()->label(), QStringLiteral("Auto Next On"));
  EXPECT_EQ(screen->controls()->autoNextChip()->playerIcon(), Icon::playCircleFilled);
  EXPECT_EQ(prefs().getBool(kSeriesAutoPlayNextKey), true);
}

TEST_F(EpisodePlayerTest, EscStoresTheEpisodeKeysAndPopsTrue) {
  serve("c", vodMedia().movie20);
  auto* screen = openEpisodes(fourEpisodes(), "2", "c", false);
  // Positions are stored as whole seconds, so waiting for 2.2 leaves a margin over the 2 checked
  // below.
  ASSERT_TRUE(waitUntil([&] { return screen->position() >= 2.2; }, 30000));
  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return routeResult.has_value(); }));
  EXPECT_EQ(*routeResult, QVariant(true));
  EXPECT_GE(prefs().getInt(seriesProgressKey("77", "c")).value_or(0), 2);
  EXPECT_EQ(prefs().getInt(seriesDurationKey("77", "c")), 20);
  EXPECT_EQ(prefs().getString(seriesLastEpisodeKey("77")), QStringLiteral("c"));
  EXPECT_EQ(prefs().getString(seriesLastSeasonKey("77")), QStringLiteral("2"));
}

// The last episode played to its end: the keys keep the episode's length and the last point
// saved before its final five seconds; the next resume continues there, the episode ends as it
// did, and Space then plays it from its beginning.
TEST_F(EpisodePlayerTest, EpisodePlayedToItsEndKeepsItsKeysAndResumesFromThem) {
  PreferencesStore::logWriteFailure(prefs().setDouble(QStringLiteral("player_playback_rate"), 2.0), "rate");
  serve("d", vodMedia().movie20);
  OnDemandPlayerConfig config = headless();
  // At double speed the 20 seconds pass in about 10, and a save every 300 ms falls about every 0.6
  // seconds of media. The last saved point is thus close to the cut-off.
  config.saveInterval = 300ms;
  auto* screen = openEpisodes(fourEpisodes(), "10", "d", false, config);
  ASSERT_TRUE(waitUntil([&] { return screen->hasEnded(); }, 60000));
  EXPECT_FALSE(screen->hasError());
  EXPECT_NEAR(screen->duration(), 20, 0.5);
  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Escape);
  ASSERT_TRUE(waitUntil([&] { return routeResult.has_value(); }));
  const qint64 saved = prefs().getInt(seriesProgressKey("77", "d")).value_or(0);
  // Nothing is saved in the last five seconds, so with a length of 20 the value must be below 15.
  // The lower bound of 12 allows for a few missed saves.
  EXPECT_GE(saved, 12);
  EXPECT_LT(saved, 15);
  EXPECT_EQ(prefs().getInt(seriesDurationKey("77", "d")), 20);

  screen = openEpisodes(fourEpisodes(), "10", "d", true, config);
  EXPECT_EQ(waitForResumeStep(screen), double(saved));
  ASSERT_TRUE(waitUntil([&] { return screen->hasEnded(); }, 30000));
  EXPECT_FALSE(screen->hasError());
  EXPECT_EQ(prefs().getInt(seriesProgressKey("77", "d")), saved);
  EXPECT_EQ(prefs().getInt(seriesDurationKey("77", "d")), 20);
  EXPECT_EQ(screen->controls()->playPauseButton()->playerIcon(), Icon::vodPlay);

  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Space);
  ASSERT_TRUE(waitUntil([&] { return screen->engine()->isPlaying(); }, 30000));
  // One open was the resumed run and the second is the replay. A position under 5 shows that the
  // replay ignored the saved point, which is at least 12.
  EXPECT_EQ(screen->engineOpenCount(), 2);
  EXPECT_LT(screen->position(), 5);
  EXPECT_EQ(screen->currentEpisode().id, "d");
}

TEST_F(EpisodePlayerTest, ResumeSeeksToTheSavedEpisodePosition) {
  serve("d", vodMedia().movie100);
  PreferencesStore::logWriteFailure(prefs().setInt(seriesProgressKey("77", "d"), 30), "progress");
  auto* screen = openEpisodes(fourEpisodes(), "10", "d", true);
  EXPECT_EQ(waitForResumeStep(screen), 30);
}

TEST_F(EpisodePlayerTest, FirstEpisodeDimsPreviousAndTheKeysAndButtonsStep) {
  serve("a", vodMedia().movie20);
  serve("b", vodMedia().movie20);
  auto* screen = openEpisodes(fourEpisodes(), "1", "a", false);
  ASSERT_TRUE(waitUntil([&] { return screen->engineOpenCount() == 1; }));
  auto* previous = screen->controls()->previousButton();
  EXPECT_DOUBLE_EQ(previous->drawOpacity(), 0.38);
  EXPECT_DOUBLE_EQ(screen->controls()->nextButton()->drawOpacity(), 1.0);
  click(previous);
  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_Up);
  EXPECT_EQ(screen->currentEpisode().id, "a");
  EXPECT_EQ(screen->openRequestId(), 1);

  click(screen->controls()->nextButton());
  EXPECT_EQ(screen->currentEpisode().id, "b");
  EXPECT_DOUBLE_EQ(previous->drawOpacity(), 1.0);
  pressKey(screen->findChild<PlayerShortcuts*>(), Qt::Key_PageUp);
  EXPECT_EQ(screen->currentEpisode().id, "a");
  // The next button made request 2 and Page Up request 3. They follow each other so fast that
  // request 2 may never reach the engine, which is why the wait below asks for two engine opens
  // and not three.
  EXPECT_EQ(screen->openRequestId(), 3);
  ASSERT_TRUE(
      waitUntil([&] { return screen->engineOpenCount() >= 2 && !screen->resumeGuardActive(); }, 30000));
}

TEST_F(EpisodePlayerTest, PanelListsSeasonsMarksThePlayingEpisodeAndSwitches) {
  serve("a", vodMedia().movie20);
  serve("c", vodMedia().movie20);
  auto* screen = openEpisodes(fourEpisodes(), "1", "a", false);
  auto* panel = screen->episodeListPanel();
  EXPECT_FALSE(panel->isVisible());
  click(screen->controls()->episodesChip());
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->titleText(), QStringLiteral("Episodes"));
  QStringList chips;
  for (auto* chip : panel->seasonChips()) chips << chip->text();
  EXPECT_EQ(chips, (QStringList{"S1", "S2", "S10"}));
  ASSERT_EQ(panel->episodeRows().size(), 2);
  EXPECT_EQ(panel->episodeRows()[0]->text(), QStringLiteral("Episode a"));

  click(panel->seasonChips()[1]);
  // Choosing a season only changes what the panel lists; playback stays on a until a row is
  // clicked. The rows are fetched again afterwards because season 2 has its own single row.
  EXPECT_EQ(screen->panelSeason(), "2");
  EXPECT_EQ(screen->currentEpisode().id, "a");
  ASSERT_EQ(panel->episodeRows().size(), 1);
  click(panel->episodeRows()[0]);
  EXPECT_EQ(screen->currentEpisode().id, "c");
  EXPECT_FALSE(screen->episodesPanelOpen());  // an open closes the panel
  EXPECT_EQ(screen->topBar()->subtitleText(), QStringLiteral("Episode c"));
  EXPECT_EQ(screen->topBar()->titleText(), QStringLiteral("Harbour Lights"));
  EXPECT_EQ(screen->openRequestId(), 2);
  // c's open runs to its end (the episode before it may or may not have reached the engine).
  ASSERT_TRUE(
      waitUntil([&] { return screen->engineOpenCount() >= 1 && !screen->resumeGuardActive(); }, 30000));
}

// The placeholder entry for an empty playlist has no id and so no address, which leads to the
// error card without an engine open. With no neighbours both step buttons are dimmed, and the
// chips show their values for no media.
TEST_F(EpisodePlayerTest, EmptyPlaylistShowsTheCardAtOnce) {
  auto* screen = openEpisodes({}, "1", "a", true);
  ASSERT_TRUE(waitUntil([&] { return screen->hasError(); }));
  EXPECT_EQ(screen->engineOpenCount(), 0);
  EXPECT_EQ(screen->errorCard()->messageText(), QStringLiteral("Cannot play this episode"));
  EXPECT_DOUBLE_EQ(screen->controls()->previousButton()->drawOpacity(), 0.38);
  EXPECT_DOUBLE_EQ(screen->controls()->nextButton()->drawOpacity(), 0.38);
  EXPECT_EQ(screen->controls()->speedChip()->label(), QStringLiteral("1×"));
  EXPECT_EQ(screen->controls()->fpsChip()->text(), QStringLiteral("-- FPS"));
  EXPECT_EQ(screen->controls()->resolutionChip()->text(), QStringLiteral("Auto"));
}

}  // namespace
}  // namespace torvane::test

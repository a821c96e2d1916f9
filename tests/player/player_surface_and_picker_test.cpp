// The shared track-picker flow and the video surface against the real engine, headless
// (vo=null, ao=null), on the offscreen platform.
#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>

#include "core/widgets/snack_bar_host.h"
#include "engine_fixture.h"
#include "player/playback_options_store.h"
#include "player/player_preferences.h"
#include "player/restore_saved_tracks.h"
#include "player/video_player_look.h"
#include "player/widgets/playback_notice.h"
#include "player/widgets/player_sheets.h"
#include "player/widgets/player_video_surface.h"
#include "support/await.h"

namespace torvane {
namespace {

// Adds a shown host and two helpers to the engine fixture. The picker opens its sheet over this
// host, and the tests find it among the host's children.
class SurfaceAndPickerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    host.resize(900, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  }

  // Waits until the player really plays and lists at least the given number of audio entries, as
  // tracks may become known after the open call is done. The default of 0 waits for playback
  // alone. A failed wait ends just this helper, and the calling test goes on.
  void openAndWait(VideoPlayer& player, const QString& name, int audioEntries = 0) {
    QCoro::waitFor(player.open(mediaUrl(name)));
    ASSERT_TRUE(waitFor([&] { return player.isPlaying() && player.tracks().audio.size() >= audioEntries; }));
  }

  // Opens the picker, taps the row whose label is `label`, and returns the flow's result.
  std::optional<PlayerTrack> pick(TrackPickerRequest request, const QString& label,
                                  QStringList* rows = nullptr) {
    // The flow is kept as a task and not awaited yet. It finishes when the sheet closes, so
    // waiting here would block before the row below could be tapped.
    QCoro::Task<std::optional<PlayerTrack>> flow = showTrackPicker(&host, std::move(request));
    TrackOptionSheet* sheet = nullptr;
    EXPECT_TRUE(waitFor([&] { return (sheet = host.findChild<TrackOptionSheet*>()) != nullptr; }, 5000));
    // The function returns a value, where a fatal assertion is not allowed, so the failed
    // expectation is followed by an explicit return.
    if (!sheet) return std::nullopt;
    QListWidget* list = sheet->list();
    for (int i = 0; i < list->count(); ++i) {
      if (rows) *rows << list->item(i)->text();
    }
    const auto found = list->findItems(label, Qt::MatchExactly);
    EXPECT_EQ(found.size(), 1) << label.toStdString();
    if (found.isEmpty()) {
      // Without a matching row the sheet is dismissed, so that the flow still ends and the wait
      // below does not hang on an open picker.
      sheet->dismiss();
    } else {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
    }
    return test::waitForTask(std::move(flow));
  }

  QWidget host;
};

TEST_F(SurfaceAndPickerTest, APickedTrackIsSelectedRememberedAndRestoredForTheSameContent) {
  auto first = makePlayer();
  openAndWait(*first, QStringLiteral("tracks.mkv"), 4);
  QStringList rows;
  // The same engine is used for both picks, but under different content keys: the subtitle choice
  // belongs to the movie, the audio choice below to the whole series.
  const auto off =
      pick({PlayerKind::movie, TrackKind::subtitle, first.get(), movieContentKey("7"), &prefs, {}},
           QStringLiteral("no"), &rows);
  EXPECT_EQ(rows, QStringList({"auto", "no", "English subtitles"}));
  ASSERT_TRUE(off.has_value());
  // The flow's result can be there before the engine reports the new selection, so the selection
  // is polled.
  EXPECT_TRUE(waitFor([&] { return first->selectedTracks().subtitle == QLatin1String("no"); }));
  const auto german =
      pick({PlayerKind::episode, TrackKind::audio, first.get(), seriesContentKey("3"), &prefs, {}},
           QStringLiteral("Deutsch 880 Hz"));
  ASSERT_TRUE(german.has_value());
  EXPECT_TRUE(waitFor([&] { return first->selectedTracks().audio == german->id; }));
  // The first engine is gone before the store is read, so the choices must come from the
  // preferences and not from a live player.
  first.reset();

  PlaybackOptionsStore options(prefs);
  EXPECT_EQ(options.loadSavedTracks(movieContentKey("7")).subtitleTrackId, QStringLiteral("no"));
  EXPECT_EQ(options.loadSavedTracks(seriesContentKey("3")).audioTrackId, german->id);

  // The same movie again: subtitles stay off. Another episode of the series: German again.
  auto second = makePlayer();
  QCoro::waitFor(second->open(mediaUrl("tracks.mkv")));
  // Each key holds just one of the two choices. They are merged into one selection so that a
  // single restore covers subtitles and audio.
  SavedTrackSelection both = options.loadSavedTracks(movieContentKey("7"));
  both.audioTrackId = options.loadSavedTracks(seriesContentKey("3")).audioTrackId;
  QCoro::waitFor(restoreSavedTracks([] { return true; }, second.get(), both));
  EXPECT_TRUE(waitFor([&] {
    return second->selectedTracks().subtitle == QLatin1String("no") &&
           second->selectedTracks().audio == german->id;
  }));
}

TEST_F(SurfaceAndPickerTest, AClosedPickerOrAGoneEngineStoresNothing) {
  auto player = makePlayer();
  openAndWait(*player, QStringLiteral("tracks.mkv"), 4);
  // The task is held while the sheet is open, so that the engine can be destroyed in the middle of
  // the flow.
  QCoro::Task<std::optional<PlayerTrack>> flow = showTrackPicker(
      &host, {PlayerKind::live, TrackKind::audio, player.get(), channelContentKey("5"), &prefs, {}});
  TrackOptionSheet* sheet = nullptr;
  ASSERT_TRUE(waitFor([&] { return (sheet = host.findChild<TrackOptionSheet*>()) != nullptr; }, 5000));
  player.reset();  // the player disposed while its sheet is open
  // The sheet belongs to the host and not to the player, so its list can still be used. Row 3 is a
  // real choice, yet the flow must return no track and save nothing.
  QListWidget* list = sheet->list();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
  EXPECT_EQ(test::waitForTask(std::move(flow)), std::nullopt);
  EXPECT_TRUE(PlaybackOptionsStore(prefs).loadSavedTracks(channelContentKey("5")).isEmpty());
}

TEST_F(SurfaceAndPickerTest, SubtitleLookReachesTheEngineWithItsLineHeight) {
  auto player = makePlayer();
  SubtitleStyle style;
  style.fontSize = 40;
  style.backgroundOpacity = 0.5;
  QCoro::waitFor(applySubtitleStyle(player.get(), style));
  // Line height 1.35: libass's extra spacing is 0.35 of the font size.
  const auto spacing = QCoro::waitFor(player->propertyText(QStringLiteral("sub-ass-line-spacing")));
  ASSERT_TRUE(spacing.has_value());
  // A font size of 40 times 0.35 gives 14.
  EXPECT_NEAR(spacing->toDouble(), 14.0, 0.01);
  // A missing property turns into an empty string and then into 0, so the comparison fails with a
  // readable value.
  EXPECT_EQ(
      QCoro::waitFor(player->propertyText(QStringLiteral("sub-font-size"))).value_or(QString()).toDouble(),
      40);
  const SubtitleViewStyle view = subtitleViewStyle(style);
  EXPECT_EQ(view.lineHeight, 1.35);
  EXPECT_EQ(view.fontWeight, 700);
  // The opacity sits in the top byte: 0.5 of 255 is 127.5, rounded up to 128 or 0x80. The colour
  // below it is black.
  EXPECT_EQ(view.background, 0x80000000u);
}

TEST_F(SurfaceAndPickerTest, OpenPlaysEvenAfterThePlayerWasPaused) {
  auto player = makePlayer();
  openAndWait(*player, QStringLiteral("stream.ts"));
  QCoro::waitFor(player->pause());
  // The pause has to take effect before the second open; otherwise playback might never have
  // stopped and the test would prove nothing.
  ASSERT_TRUE(waitFor([&] { return player->isPaused(); }));
  QCoro::waitFor(player->open(mediaUrl("stream.ts")));
  EXPECT_TRUE(waitFor([&] { return player->isPlaying(); }));
}

TEST_F(SurfaceAndPickerTest, LosingTheFocusKeepsPlayingMinimisingPausesForGood) {
  auto player = makePlayer();
  // The host owns the surface, while the player goes at the end of the test body. The surface
  // therefore outlives the engine it was given.
  auto* surface = new PlayerVideoSurface(player.get(), PlayerAspectMode::fit, SubtitleStyle{}, &host);
  surface->resize(host.size());
  surface->show();
  EXPECT_EQ(surface->view(), nullptr);                     // headless: no GL view
  EXPECT_TRUE(test::waitForTask(surface->renderReady()));  // and nothing to wait for
  openAndWait(*player, QStringLiteral("stream.ts"));

  // Another window took the focus.
  Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
  const double before = player->position();
  // An advance of more than half a second shows that playback goes on, which the pause flag alone
  // would not.
  ASSERT_TRUE(waitFor([&] { return player->position() > before + 0.5; }));
  EXPECT_FALSE(player->isPaused());
  // Both state changes are signals emitted by hand. They reach the listeners without a real change
  // of focus.
  Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);

  host.setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(waitFor([&] { return player->isPaused(); }));
  host.setWindowState(Qt::WindowNoState);
  host.show();
  // The wait gives a resume triggered by the restored window time to show up before the state is
  // read.
  QTest::qWait(300);  // nothing is due: the player stays paused
  EXPECT_TRUE(player->isPaused());
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(SurfaceAndPickerTest, ABlockedAccountsNoticeWaitsBehindTheBarOnScreenInTheScreensLanguage) {
  // This local bar host hides the fixture's host of the same name, which is why the widget is
  // reached through "this" here.
  auto* host = new SnackBarHost(&this->host);
  auto* screen = new QWidget(&this->host);
  screen->show();
  EXPECT_TRUE(ensurePlaybackAllowedOn(block, screen));  // not blocked: no notice
  EXPECT_FALSE(host->isShowingBar());

  setBlocked(true);
  // A bar is already showing when the refusal comes, so the notice has to queue behind it.
  host->show(QStringLiteral("Saved"));
  EXPECT_FALSE(ensurePlaybackAllowedOn(block, screen));
  EXPECT_EQ(host->currentText(), QStringLiteral("Saved"));  // never replaced ...
  EXPECT_EQ(host->waitingCount(), 1);                       // ... the notice comes next
  host->hideCurrent();
  EXPECT_EQ(host->currentText(), PlaybackBlockState::blockedNoticeText(false));

  // Just the screen gets the Arabic locale, not the bar host, so the notice's language must be
  // taken from the widget passed in.
  screen->setLocale(QLocale(QLocale::Arabic));
  EXPECT_FALSE(ensurePlaybackAllowedOn(block, screen));
  // The earlier notice is still showing and the Arabic one waits behind it; hiding the first
  // brings up the second.
  host->hideCurrent();
  EXPECT_EQ(host->currentText(), PlaybackBlockState::blockedNoticeText(true));
  EXPECT_FALSE(ensurePlaybackAllowedOn(block, nullptr));  // no screen: refused, nowhere to tell
}

}  // namespace
}  // namespace torvane

#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/playback_block_state.h"
#include "core/widgets/screen.h"
#include "player/playback_options_store.h"
#include "player/player_controls_visibility.h"
#include "player/player_kind.h"
#include "player/player_track.h"
#include "player/reconnect_policy.h"
#include "player/seek_badge_timer.h"
#include "player/widgets/player_shortcuts.h"

class QLabel;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace torvane {

class CatalogueDatabase;
class PlaybackProgressBar;
class PlayerVideoSurface;
class PreferencesStore;
class ProgressSpinner;
class ReconnectBanner;
class SeekBadge;
class VideoPlayer;
class VodDatabaseLease;
class OnDemandErrorCard;
class OnDemandOverlay;
struct OnDemandControlsActions;

// What the movie and episode players use from the app.
struct OnDemandPlayerServices {
  PreferencesStore& preferences;
  PlaybackBlockState& playbackBlock;
};

// Intervals and engine set-up of the movie and episode players; tests shorten the timers.
struct OnDemandPlayerConfig {
  bool headless = false;  // engine with vo=null, ao=null and no video view (tests)
  std::chrono::milliseconds saveInterval{10000};
  std::chrono::milliseconds resumePollInterval{300};
  int resumePolls = 20;
  // A loaded stream that should play but whose position has not moved for this long counts as
  // failed (the engine can stall without reporting anything) and goes to the reconnect policy.
  std::chrono::milliseconds stallTimeout{20000};
  int reconnectAttempts = 5;
  QList<std::chrono::milliseconds> reconnectDelays{std::chrono::seconds(2), std::chrono::seconds(4),
                                                   std::chrono::seconds(8), std::chrono::seconds(16),
                                                   std::chrono::seconds(30)};
  // The player's own database handle; a new screen handle when not given.
  std::function<std::shared_ptr<CatalogueDatabase>()> makeDatabase;
};

// What the movie and episode players share: the engine and its reports, the fading overlay, the
// spinner, error card, reconnect banner and seek badge, the 10 s progress saves, seeking, volume,
// taps and keys, the reconnect policy and the resume guard (no progress is stored from the start
// of an open until its resume step has ended). The players add their open, their save and their
// overlay content.
class OnDemandPlayerScreen : public Screen {
  Q_OBJECT

 public:
  ~OnDemandPlayerScreen() override;

  bool controlsVisible() const { return visibility_->isVisible(); }
  bool isPlaying() const { return playing_; }
  bool isBuffering() const { return buffering_; }
  bool hasError() const { return hasError_; }
  // The title played to its end in this open: Play starts it again from the beginning.
  bool hasEnded() const { return ended_; }
  double volume() const { return volume_; }
  double lastAudibleVolume() const { return lastAudibleVolume_; }
  double position() const { return position_; }
  double duration() const { return duration_; }
  // The last position the engine reported for this title outside an open's resume step: where a
  // reconnect or a retry reopens it.
  std::optional<double> playedPosition() const { return playedPosition_; }
  // The position a save stores: while a seek is on its way to the engine, the point before it
  // (a seek the engine refuses moves nothing).
  double savablePosition() const { return seeksInFlight_ > 0 ? positionBeforeSeeks_ : position_; }
  double playbackRate() const { return playbackRate_; }
  PlayerAspectMode aspectMode() const { return aspectMode_; }
  const SubtitleStyle& subtitleStyle() const { return subtitleStyle_; }
  const std::optional<ReconnectAttempt>& reconnectAttempt() const { return reconnectAttempt_; }
  std::optional<SeekBadgeState> seekBadge() const { return badgeTimer_->state(); }
  int openRequestId() const { return openRequestId_; }
  // Saves store nothing while an open has not finished its resume step.
  bool resumeGuardActive() const { return resumeGuardOpenId_ != 0; }
  VideoPlayer* engine() const { return engine_; }
  int engineOpenCount() const { return engineOpens_; }

  // Widgets, for tests and screenshots.
  OnDemandErrorCard* errorCard() const { return errorCard_; }
  ReconnectBanner* reconnectBanner() const { return banner_; }
  PlaybackProgressBar* progressBar() const { return progressBar_; }
  ProgressSpinner* spinner() const { return spinner_; }
  QWidget* overlay() const;
  SeekBadge* seekBadgeLayer() const { return badge_; }

  // The shared operations (the players' own names forward to these).
  void showControls();
  void restartHideTimer();
  void toggleControls();
  void seekBy(double offsetSeconds);
  void showSeekBadge(int offsetSeconds, double target);
  void seekToFraction(double fraction);
  // Where the next double tap lands (the double tap's touch-down).
  void recordDoubleTapX(double x) { lastDoubleTapX_ = x; }
  void handleDoubleTap();
  void togglePlayPause();
  void setPlayerVolume(double value);
  void commitPlayerVolume(double value);
  void toggleMute();
  void toggleFullscreen();
  void retryPlayback();
  void scheduleReconnectAttempt();
  // Play after the end: the title again from its beginning.
  void restartFromBeginning();

  // The sheets' flows: each shows the controls, awaits its sheet, applies a choice only while the
  // player is still there, then the engine call and the store.
  QCoro::Task<> pickAspectMode();
  QCoro::Task<> pickPlaybackSpeed();
  QCoro::Task<> editSubtitleStyle();
  QCoro::Task<> pickTrack(TrackKind kind);
  // The keyboard help keeps the controls up while it is open.
  QCoro::Task<> showKeyboardHelp();

 Q_SIGNALS:
  // After every change of the state the overlay shows.
  void stateChanged();
  // The resume step of open `openId` ended: the seek target, or -1 when no seek was made.
  void resumeStepEnded(int openId, double seekedTo);
  // The engine is asked to open this open's stream (the address itself holds the password).
  void engineOpenStarted(int openId);

 protected:
  OnDemandPlayerScreen(OnDemandPlayerServices services, OnDemandPlayerConfig config, QWidget* parent);

  // Builds the layers; the subclass calls it at the end of its constructor.
  void buildLayers(QWidget* topBar, QWidget* controls, OnDemandErrorCard* errorCard);
  // Extra layers above the seek badge (the episodes panel): placed in resizes.
  virtual void placeExtraLayers(const QRect& area) { Q_UNUSED(area); }

  virtual QCoro::Task<> openContent(bool resume) = 0;
  virtual PlayerKind playerKind() const = 0;
  // "movie:" / "series:" + id: where track choices are remembered.
  virtual QString trackContentKey() const = 0;
  // The resume flag of the first open, and of reconnects and the error card's retry.
  virtual bool resumeAtStart() const = 0;
  virtual bool resumeOnRetry() const = 0;
  virtual void logEngineError() = 0;
  virtual void showHelp() = 0;
  virtual void exitPlayer() = 0;
  virtual void periodicSave() = 0;
  // The overlay's content follows the state.
  virtual void refreshContent() {}
  virtual void onControlsHidden() {}
  virtual void afterProgressReport() {}
  virtual void afterEndOfFile() {}
  virtual std::function<void()> previousAction() { return {}; }
  virtual std::function<void()> nextAction() { return {}; }

  // Tears the player down in order; the subclass calls it first thing in its destructor.
  void disposePlayer();
  bool isDisposed() const { return disposed_; }

  // ensurePlaybackAllowed with the screen's snack bars.
  bool playbackAllowed() const;
  // Starts an open: the new open id; the resume guard holds for it until endOpen.
  int beginOpen();
  void endOpen(int openId);
  // Runs `end` (an endOpen) when the open's coroutine ends, however it ends.
  struct OpenEnd {
    QPointer<OnDemandPlayerScreen> screen;
    std::function<void()> end;
    ~OpenEnd() {
      if (screen && end) end();
    }
  };
  void startOpen(bool resume);
  void setLoading();
  void setFailed();
  void setSettings(double volume, double lastAudible, const SavedPlaybackOptions& options);
  // Waits until a video view can show the picture (at once when headless); false when gone.
  QCoro::Task<bool> waitForRenderReady();
  // A new title (another episode, or the same one from its beginning): nothing played yet.
  void forgetPlayedPosition() { playedPosition_.reset(); }
  // Polls the duration and seeks twice to the resume target; the target, or -1 without a seek.
  QCoro::Task<double> resumeAt(double seconds, std::function<bool()> isCurrent, QString what, QString id);
  void changed();
  void loadSettings();
  // The controls' actions both players share (seeking, transport, volume and the sheets).
  OnDemandControlsActions sharedControlActions();
  void layoutLayers();

  OnDemandPlayerServices services_;
  OnDemandPlayerConfig config_;
  std::shared_ptr<VodDatabaseLease> lease_;
  VideoPlayer* engine_ = nullptr;
  int engineOpens_ = 0;
  int openRequestId_ = 0;
  double position_ = 0;
  double duration_ = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void connectEngine();
  void applyOverlayVisibility(bool visible);
  void refresh();
  QCoro::Task<> seekEngine(double target, double before, const char* what);
  void reopenAt(double seconds);
  void watchForStall(bool progressed);
  void onStalled();

  std::unique_ptr<ReconnectPolicy> policy_;
  PlaybackGuardDetach detach_;
  PlayerControlsVisibility* visibility_;
  SeekBadgeTimer* badgeTimer_;
  QTimer saveTimer_;
  bool started_ = false;
  bool holdControls_ = false;
  bool disposed_ = false;
  bool refreshing_ = false;

  bool playing_ = true;
  bool buffering_ = true;
  bool hasError_ = false;
  bool ended_ = false;
  std::optional<double> playedPosition_;
  double lastEnginePosition_ = -1;
  int seeksInFlight_ = 0;
  double positionBeforeSeeks_ = 0;
  QTimer stallTimer_;
  double volume_ = 100;
  double lastAudibleVolume_ = 100;
  double playbackRate_ = 1.0;
  PlayerAspectMode aspectMode_ = PlayerAspectMode::fit;
  SubtitleStyle subtitleStyle_;
  std::optional<ReconnectAttempt> reconnectAttempt_;
  std::optional<double> lastDoubleTapX_;
  int resumeGuardOpenId_ = 0;

  PlayerShortcuts* shortcuts_ = nullptr;
  QWidget* body_ = nullptr;
  PlayerVideoSurface* surface_ = nullptr;
  QWidget* videoLayer_ = nullptr;
  ProgressSpinner* spinner_ = nullptr;
  OnDemandErrorCard* errorCard_ = nullptr;
  ReconnectBanner* banner_ = nullptr;
  OnDemandOverlay* overlay_ = nullptr;
  QGraphicsOpacityEffect* overlayOpacity_ = nullptr;
  QPropertyAnimation* overlayFade_ = nullptr;
  PlaybackProgressBar* progressBar_ = nullptr;
  SeekBadge* badge_ = nullptr;
  QTimer singleTap_;
  friend class OnDemandTapArea;
};

}  // namespace torvane

/*
 * Runs what the film and episode players share: engine, overlay, settings, stall watch and
 * reconnects. Engine signals update the fields, and changed() then redraws from them and emits
 * stateChanged. Two positions are kept apart: position_ is what the bar shows and may be a target,
 * while playedPosition_ is where playback really was and where a reopen starts. A subclass calls
 * buildLayers() from its constructor; the first show loads the settings and calls its
 * openContent(). Errors and stalls both go through setFailed() and then
 * scheduleReconnectAttempt(). disposePlayer() ends it all once, and later callbacks find disposed_
 * set.
 */
#include "player/screens/on_demand_player_screen.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "core/screens/progress_spinner.h"
#include "platform/async.h"
#include "player/movie_player_logic.h"
#include "player/player_controls_logic.h"
#include "player/player_preferences.h"
#include "player/video_player.h"
#include "player/vod_database_lease.h"
#include "player/widgets/on_demand_error_card.h"
#include "player/widgets/on_demand_overlay.h"
#include "player/widgets/playback_notice.h"
#include "player/widgets/playback_progress_bar.h"
#include "player/widgets/player_video_surface.h"
#include "player/widgets/reconnect_banner.h"
#include "player/widgets/seek_badge.h"

namespace torvane {

namespace {

// glibc keeps what the engine's threads freed in its arenas: without a trim every player closed
// left some 10 to 20 MB of the process resident. Runs once the screen's children (the video
// view, the last owner of the engine core) are gone.
void returnFreedMemoryLater() {
#if defined(__GLIBC__)
  // A zero timer fires from the event loop, after the running destructor has finished. Its context
  // is qApp because the screen no longer exists by then.
  QTimer::singleShot(0, qApp, [] { malloc_trim(0); });
#endif
}

}  // namespace

// The area under the overlay: a single tap toggles the controls once the double-tap time has
// passed without a second tap; a double tap records where it landed and runs the player's
// double-tap action.
class OnDemandTapArea : public QWidget {
 public:
  OnDemandTapArea(OnDemandPlayerScreen* screen, QWidget* parent) : QWidget(parent), screen_(screen) {
    // Without tracking, Qt sends moves only while a button is held, and eventFilter() could not
    // show the controls for a plain mouse move.
    setMouseTracking(true);
  }

 protected:
  // Accepting the press keeps Qt from passing it on to the parent.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Qt sends a double click as press, release, double click, release. The first release starts
    // the single-tap timer, the double click stops it, and this flag swallows the last release,
    // which would otherwise start it again and toggle the controls.
    if (secondPress_) {
      secondPress_ = false;
      return;
    }
    screen_->singleTap_.start(QApplication::doubleClickInterval());
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    secondPress_ = true;
    screen_->singleTap_.stop();
    // Recorded first, because handleDoubleTap() chooses between seeking back, seeking forward and
    // pausing by this x.
    screen_->recordDoubleTapX(event->position().x());
    screen_->handleDoubleTap();
  }

 private:
  OnDemandPlayerScreen* screen_;
  bool secondPress_ = false;
};

// Sets up everything that does not need the layers. policy_ reads config_ and not the parameter,
// which has been moved from by then.
OnDemandPlayerScreen::OnDemandPlayerScreen(OnDemandPlayerServices services, OnDemandPlayerConfig config,
                                           QWidget* parent)
    : Screen(parent),
      services_(services),
      config_(std::move(config)),
      policy_(std::make_unique<ReconnectPolicy>(config_.reconnectAttempts, config_.reconnectDelays)) {
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  lease_ = std::make_shared<VodDatabaseLease>(config_.makeDatabase ? config_.makeDatabase()
                                                                   : createScreenDatabase());
  engine_ =
      new VideoPlayer(config_.headless ? VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")}
                                       : VideoPlayer::Config{},
                      this);
  QPointer<VideoPlayer> engine(engine_);
  // Stops the engine when playback is blocked. The callback holds a weak pointer to the engine,
  // and disposePlayer() runs detach_ before deleting it.
  detach_ = guardPlayerPlayback(services_.playbackBlock, engine_, &VideoPlayer::playingChanged, [engine] {
    if (engine) startDetached(engine->stop(), "blocked player stop");
  });
  QPointer<OnDemandPlayerScreen> self(this);
  // The test is false while the help sheet holds the controls or once the screen is disposed.
  visibility_ =
      new PlayerControlsVisibility([self] { return self && !self->disposed_ && !self->holdControls_; }, this);
  badgeTimer_ = new SeekBadgeTimer([self] { return self && !self->disposed_; }, this);
  connect(visibility_, &PlayerControlsVisibility::visibilityChanged, this, [this](bool visible) {
    if (!visible) onControlsHidden();
    changed();
  });
  connect(badgeTimer_, &SeekBadgeTimer::stateChanged, this, [this] { changed(); });
  singleTap_.setSingleShot(true);
  connect(&singleTap_, &QTimer::timeout, this, [this] { toggleControls(); });
  saveTimer_.setInterval(int(config_.saveInterval.count()));
  connect(&saveTimer_, &QTimer::timeout, this, [this] { periodicSave(); });
  // Fires once for each start, so one stall leads to one reconnect; watchForStall() decides when
  // it starts again.
  stallTimer_.setSingleShot(true);
  stallTimer_.setInterval(int(config_.stallTimeout.count()));
  connect(&stallTimer_, &QTimer::timeout, this, [this] { onStalled(); });
  connectEngine();
}

OnDemandPlayerScreen::~OnDemandPlayerScreen() {
  // Does nothing if the subclass destructor has already disposed the player.
  disposePlayer();
  returnFreedMemoryLater();
}

void OnDemandPlayerScreen::connectEngine() {
  connect(engine_, &VideoPlayer::playingChanged, this, [this](bool value) {
    playing_ = value;
    // Real playback is the proof of recovery: it clears the error and the banner and gives later
    // failures a fresh set of attempts.
    if (value) {
      hasError_ = false;
      reconnectAttempt_.reset();
      resetReconnect(*policy_);
    }
    // False means no progress was seen: the call may start or stop the stall timer but does not
    // extend a running one.
    watchForStall(false);
    changed();
  });
  connect(engine_, &VideoPlayer::bufferingChanged, this, [this](bool value) {
    buffering_ = value;
    watchForStall(false);
    changed();
  });
  connect(engine_, &VideoPlayer::positionChanged, this, [this](double seconds) {
    position_ = seconds;
    // Compared with the engine's last report and not with position_, which seeks also write. A
    // repeated report of the same second is no progress.
    const bool progressed = seconds != lastEnginePosition_;
    lastEnginePosition_ = seconds;
    // An open's own reports before its resume seek are not where the user was.
    if (!resumeGuardActive() && engine_->isFileLoaded() && seconds > 0) playedPosition_ = seconds;
    watchForStall(progressed);
    changed();
    afterProgressReport();
  });
  connect(engine_, &VideoPlayer::durationChanged, this, [this](double seconds) {
    // A reopen of the same title reports no duration until its file is read: keep the known one.
    if (!(seconds > 0) && duration_ > 0) return;
    duration_ = seconds;
    changed();
    afterProgressReport();
  });
  connect(engine_, &VideoPlayer::endOfFile, this, [this](EndFileReason reason) {
    // Other reasons, such as a stop before a reopen, must not count as the title having ended.
    if (reason != EndFileReason::eof) return;
    // From here on play restarts the title and seeks reopen it, until setLoading() clears the
    // flag.
    ended_ = true;
    stallTimer_.stop();
    showControls();
    changed();
    afterEndOfFile();
  });
  connect(engine_, &VideoPlayer::errorOccurred, this, [this](const QString&) {
    // The engine's text may carry the address; it is neither shown nor logged.
    setFailed();
    logEngineError();
    scheduleReconnectAttempt();
  });
}

// Called by the subclass and not by the base constructor: the closing refresh() calls the virtual
// refreshContent(), which would not reach the subclass from there. Siblings made later lie on top,
// so the order is video, spinner, error card, banner, overlay, badge.
void OnDemandPlayerScreen::buildLayers(QWidget* topBar, QWidget* controls, OnDemandErrorCard* errorCard) {
  auto* tapArea = new OnDemandTapArea(this, nullptr);
  body_ = tapArea;
  PlayerShortcuts::Actions actions;
  actions.onPlayPause = [this] { togglePlayPause(); };
  actions.onToggleMute = [this] { toggleMute(); };
  actions.onToggleFullscreen = [this] { toggleFullscreen(); };
  actions.onExit = [this] { exitPlayer(); };
  actions.onHelp = [this] { showHelp(); };
  actions.onSeekBackward = [this] { seekBy(-10); };
  actions.onSeekForward = [this] { seekBy(10); };
  actions.onPrevious = previousAction();
  actions.onNext = nextAction();
  shortcuts_ = new PlayerShortcuts(body_, std::move(actions), this);
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addWidget(shortcuts_);

  surface_ = new PlayerVideoSurface(engine_, aspectMode_, subtitleStyle_, body_);
  videoLayer_ = surface_;
  // The view takes no pointer input of its own: taps reach the area.
  surface_->setAttribute(Qt::WA_TransparentForMouseEvents);
  spinner_ = new ProgressSpinner(48, 4, Qt::white, body_);
  spinner_->setAttribute(Qt::WA_TransparentForMouseEvents);
  errorCard_ = errorCard;
  errorCard_->setParent(body_);
  banner_ = new ReconnectBanner(body_);
  overlay_ = new OnDemandOverlay(body_);
  auto* column = new QVBoxLayout(overlay_);
  column->setContentsMargins(20, 14, 20, 18);
  column->setSpacing(0);
  topBar->setParent(overlay_);
  column->addWidget(topBar);
  column->addStretch(1);
  progressBar_ = new PlaybackProgressBar([this](double f) { seekToFraction(f); }, overlay_);
  column->addWidget(progressBar_);
  column->addSpacing(12);
  controls->setParent(overlay_);
  column->addWidget(controls);
  overlayOpacity_ = new QGraphicsOpacityEffect(overlay_);
  overlayOpacity_->setOpacity(1);
  overlay_->setGraphicsEffect(overlayOpacity_);
  overlayFade_ = new QPropertyAnimation(overlayOpacity_, "opacity", this);
  overlayFade_->setDuration(180);
  badge_ = new SeekBadge(body_);
  body_->installEventFilter(this);
  // Mouse moves over a child widget are delivered to that child, so the filter sits on the
  // application to see them. disposePlayer() removes it.
  qApp->installEventFilter(this);
  refresh();
}

QWidget* OnDemandPlayerScreen::overlay() const {
  return overlay_;
}

void OnDemandPlayerScreen::showEvent(QShowEvent* event) {
  Screen::showEvent(event);
  // A later show, after the screen was hidden, must not open the title a second time.
  if (started_ || disposed_) return;
  started_ = true;
  saveTimer_.start();
  restartHideTimer();
  // Loaded before the open, which passes the volume, rate and subtitle delay to the engine.
  loadSettings();
  startOpen(resumeAtStart());
}

void OnDemandPlayerScreen::loadSettings() {
  const PlayerPreferences player(services_.preferences);
  const PlaybackOptionsStore options(services_.preferences);
  setSettings(player.loadPlayerVolume(), player.loadLastAudibleVolume(), options.loadPlaybackOptions());
}

void OnDemandPlayerScreen::setSettings(double volume, double lastAudible,
                                       const SavedPlaybackOptions& options) {
  volume_ = volume;
  lastAudibleVolume_ = lastAudible;
  playbackRate_ = options.playbackRate;
  aspectMode_ = options.aspectMode;
  subtitleStyle_ = options.subtitleStyle;
  // Before buildLayers() there is no surface; it then gets the values through its constructor.
  if (surface_) {
    surface_->setAspectMode(aspectMode_);
    surface_->setSubtitleStyle(subtitleStyle_);
  }
  changed();
}

void OnDemandPlayerScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  layoutLayers();
}

void OnDemandPlayerScreen::layoutLayers() {
  if (!body_) return;
  const QRect area(QPoint(0, 0), body_->size());
  videoLayer_->setGeometry(area);
  overlay_->setGeometry(area);
  badge_->setGeometry(area);
  const QSize spin = spinner_->sizeHint();
  // Centres by the top left corner: in a 1920 by 1080 area QRect::center() is (959, 539), so a 48
  // px spinner starts at (935, 515).
  spinner_->setGeometry(QRect(area.center() - QPoint(spin.width() / 2, spin.height() / 2), spin));
  // The card is fitted to its content first, as the centring below uses its size.
  errorCard_->adjustSize();
  const QSize card = errorCard_->size();
  errorCard_->move(area.center() - QPoint(card.width() / 2, card.height() / 2));
  banner_->place();
  placeExtraLayers(area);
}

// Watches and does not consume: the event goes on to the base class in either case. Moves outside
// the body leave the controls alone.
bool OnDemandPlayerScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body_ && event->type() == QEvent::Resize) layoutLayers();
  if (event->type() == QEvent::MouseMove && body_ && watched->isWidgetType() && !disposed_) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == body_ || body_->isAncestorOf(widget)) showControls();
  }
  return Screen::eventFilter(watched, event);
}

void OnDemandPlayerScreen::changed() {
  // After disposal engine_ is gone and listeners hear nothing more.
  if (disposed_) return;
  refresh();
  Q_EMIT stateChanged();
}

void OnDemandPlayerScreen::refresh() {
  // Updating a widget may lead back here through changed(); the flag stops that recursion.
  if (!body_ || refreshing_) return;
  refreshing_ = true;
  spinner_->setVisible(buffering_ && !hasError_);
  errorCard_->setVisible(hasError_);
  if (hasError_) errorCard_->raise();
  if (reconnectAttempt_) {
    banner_->showAttempt(texts().reconnecting(), reconnectAttempt_->attempt, reconnectAttempt_->maxAttempts,
                         reconnectAttempt_->delay);
  } else {
    banner_->hide();
  }
  applyOverlayVisibility(visibility_->isVisible());
  const qint64 positionMs = qint64(std::llround(std::max(0.0, position_) * 1000));
  const qint64 durationMs = qint64(std::llround(std::max(0.0, duration_) * 1000));
  // 1350 s of 5400 s gives 0.25. An unknown duration gives 0, and a position past the end gives 1.
  const double fraction = durationMs >= 1 ? std::clamp(double(positionMs) / durationMs, 0.0, 1.0) : 0.0;
  progressBar_->setProgress(fraction, positionMs, durationMs);
  badge_->setState(badgeTimer_->state());
  refreshContent();
  refreshing_ = false;
}

void OnDemandPlayerScreen::applyOverlayVisibility(bool visible) {
  const double target = visible ? 1.0 : 0.0;
  // An overlay at opacity 0 would still take clicks; this lets them through to the tap area.
  overlay_->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
  const bool running = overlayFade_->state() == QAbstractAnimation::Running;
  // refresh() runs at each position report. Restarting a fade already heading for the target would
  // keep it from finishing.
  if ((running && overlayFade_->endValue().toDouble() == target) ||
      (!running && overlayOpacity_->opacity() == target)) {
    return;
  }
  overlayFade_->stop();
  // Starts from the present opacity, so a fade turned round at 0.4 goes on from 0.4 without a
  // jump.
  overlayFade_->setStartValue(overlayOpacity_->opacity());
  overlayFade_->setEndValue(target);
  overlayFade_->start();
}

bool OnDemandPlayerScreen::playbackAllowed() const {
  return ensurePlaybackAllowedOn(services_.playbackBlock, this);
}

int OnDemandPlayerScreen::beginOpen() {
  const int id = ++openRequestId_;
  // The guard always belongs to the newest open; 0 stands for none.
  resumeGuardOpenId_ = id;
  return id;
}

void OnDemandPlayerScreen::endOpen(int openId) {
  // If open 2 began while open 1 was waiting, the guard holds 2, and endOpen(1) leaves it on.
  if (resumeGuardOpenId_ == openId) resumeGuardOpenId_ = 0;
}

void OnDemandPlayerScreen::startOpen(bool resume) {
  if (disposed_) return;
  startDetached(openContent(resume), "player open");
}

// Clears the state of the last run but leaves position_, duration_ and playedPosition_, so the bar
// does not jump to 0 during a reopen.
void OnDemandPlayerScreen::setLoading() {
  hasError_ = false;
  ended_ = false;
  buffering_ = true;
  // No real position equals -1, so the new file's first report counts as progress even at 0.
  lastEnginePosition_ = -1;
  stallTimer_.stop();
  reconnectAttempt_.reset();
  changed();
}

// Puts the screen into the error state without planning a reconnect; the callers decide that.
void OnDemandPlayerScreen::setFailed() {
  hasError_ = true;
  buffering_ = false;
  playing_ = false;
  stallTimer_.stop();
  // What a save may store after a failure is the point last played, never a report of an open
  // that had not reached its resume target yet.
  if (playedPosition_) {
    // If playback was at 1500 s and the reopened file reported 0 before failing, this puts 1500
    // back.
    position_ = *playedPosition_;
  } else if (resumeGuardActive()) {
    // Nothing was ever played and the resume seek has not finished, so there is no position worth
    // keeping.
    position_ = 0;
  }
  changed();
}

// Keeps the stall timer running while the engine should be moving. Progress starts the wait over;
// a call without progress leaves a running wait alone, so repeated buffering signals cannot put
// off the timeout. A pause, an error or the end stops it.
void OnDemandPlayerScreen::watchForStall(bool progressed) {
  const bool wanted = !disposed_ && !hasError_ && !ended_ && engine_->isFileLoaded() &&
                      !engine_->isPaused() && (engine_->isBuffering() || engine_->isPlaying());
  if (!wanted) {
    stallTimer_.stop();
  } else if (progressed || !stallTimer_.isActive()) {
    stallTimer_.start();
  }
}

void OnDemandPlayerScreen::onStalled() {
  if (disposed_ || hasError_ || ended_ || !engine_->isFileLoaded() || engine_->isPaused()) return;
  qInfo().noquote() << QStringLiteral("⚠️ Playback stalled without an error; reconnecting");
  // A stalled engine may still spin: stop it now rather than at the reopen.
  startDetached(engine_->stop(), "stalled stream stop");
  // From here a stall is treated like an engine error, and the reopen starts at the point last
  // played.
  setFailed();
  scheduleReconnectAttempt();
}

// The answer is returned even if the screen went away during the wait, so the caller must test its
// own pointer before going on.
QCoro::Task<bool> OnDemandPlayerScreen::waitForRenderReady() {
  if (!surface_) co_return true;
  QPointer<OnDemandPlayerScreen> self(this);
  auto ready = surface_->renderReady();
  const bool result = co_await ready;
  // A view that cannot draw shows the error card instead of a spinner for ever.
  if (!result && self && !disposed_) setFailed();
  co_return result;
}

// Seeks a freshly opened title to its resume point and returns the target, or -1 if no seek was
// made or the screen went away. The engine cannot be sent there until it knows the duration, so
// that is polled first.
QCoro::Task<double> OnDemandPlayerScreen::resumeAt(double seconds, std::function<bool()> isCurrent,
                                                   QString what, QString id) {
  QPointer<OnDemandPlayerScreen> self(this);
  double duration = 0;
  for (int poll = 0; poll < config_.resumePolls && duration == 0; ++poll) {
    if (!isCurrent()) co_return -1.0;
    // The wait comes before the reading, so even a known duration costs one interval. With 10
    // polls of 200 ms, for example, it gives up after about 2 s.
    co_await delayMs(int(config_.resumePollInterval.count()));
    if (!self || !isCurrent()) co_return -1.0;
    duration = engine_->duration();
  }
  if (duration == 0) {
    qInfo().noquote() << QStringLiteral("⚠️ Could not seek %1 %2; duration was not ready").arg(what, id);
    co_return -1.0;
  }
  const std::optional<double> target = resumeSeekTarget(seconds, duration);
  // resumeSeekTarget() may decline a point for this duration; the title then plays on from where
  // it is.
  if (!target) co_return -1.0;
  qInfo().noquote() << QStringLiteral("⏩ Seeking %1 %2 to %3s / %4s")
                           .arg(what, id)
                           .arg(qint64(*target))
                           .arg(qint64(duration));
  QPointer<VideoPlayer> engine(engine_);
  {
    // An error from this first seek is not caught here and reaches the opening coroutine, which
    // reports the failure.
    auto seek = engine->seek(*target);
    co_await seek;
  }
  co_await delayMs(250);
  if (!self || !engine) co_return -1.0;
  // A point close to the end may have played out meanwhile: the title has ended, not failed.
  if (ended_) co_return *target;
  try {
    auto seek = engine->seek(*target);
    co_await seek;
  } catch (const VideoPlayerError&) {
    // An error after the title has ended counts as arrival. Other errors go on to the caller.
    if (!self || !ended_) throw;
    co_return *target;
  }
  if (self && isCurrent()) {
    position_ = *target;
    changed();
  }
  co_return *target;
}

// Safe to call repeatedly, as the first call does the work. The flag is set before anything else,
// because hiding the controls or cancelling the badge may signal back into changed(), which must
// then do nothing.
void OnDemandPlayerScreen::disposePlayer() {
  if (disposed_) return;
  disposed_ = true;
  qApp->removeEventFilter(this);
  if (detach_) detach_();
  singleTap_.stop();
  saveTimer_.stop();
  stallTimer_.stop();
  visibility_->hide();
  badgeTimer_->cancel();
  cancelReconnect(*policy_);
  // Cut before the engine is deleted, so a signal sent during its teardown cannot reach this
  // screen.
  disconnect(engine_, nullptr, this, nullptr);
  // Pending opens find themselves stale at their next check.
  ++openRequestId_;
  // A pending catalogue call holds its own shared pointer to the lease, so the object outlives
  // this release.
  lease_->release();
  // Deleted now and not with the other children, so weak pointers to the engine in waiting
  // coroutines turn null at once.
  delete engine_;
  engine_ = nullptr;
}

}  // namespace torvane

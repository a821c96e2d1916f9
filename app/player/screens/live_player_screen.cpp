/*
 * Runs one live channel screen from opening to teardown, with state_ as the single source for what
 * is displayed. Engine signals, timers and user actions change state_ and then call refresh(),
 * which derives the overlay's view and the visibility of spinner, error card, banner and channel
 * list. Asynchronous favourite calls compare a zap id or stream id when they return, so a result
 * for a channel already left is dropped. disposeLivePlayer() runs once: it cuts the signals, moves
 * the request ids on and deletes the widgets before the engine. After that, disposed_ turns late
 * refreshes and fades into no-ops.
 */
#include "player/screens/live_player_screen.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "catalogue/catalogue_database.h"
#include "core/screens/progress_spinner.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "player/live_player_logic.h"
#include "player/player_controls_logic.h"
#include "player/player_controls_visibility.h"
#include "player/player_preferences.h"
#include "player/screens/live_channel_list_panel.h"
#include "player/screens/live_player_error_card.h"
#include "player/screens/live_player_overlay.h"
#include "player/widgets/player_shortcuts.h"
#include "player/widgets/player_video_surface.h"
#include "player/widgets/reconnect_banner.h"

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcLive, "torvane.player.live", QtInfoMsg)

constexpr int kFadeMs = 180;

QDateTime nowLocal() {
  return QDateTime::fromMSecsSinceEpoch(Clock::current().nowMs()).toLocalTime();
}

}  // namespace

// The player's catalogue handle: made for the first favourite call, closed once no call is
// pending (the screen may be gone by then; the lease outlives it in the calls that hold it).
struct LivePlayerScreen::DatabaseLease {
  std::function<std::shared_ptr<CatalogueDatabase>()> open;
  std::shared_ptr<CatalogueDatabase> handle;
  // Calls between acquire() and release(). If a read and a write overlap, the count goes 1, 2, 1,
  // 0 and the handle is closed only at 0.
  int pending = 0;

  // Opening comes before the count goes up, so an open that throws leaves no call pending. Each
  // successful acquire() must be matched by one release().
  std::shared_ptr<CatalogueDatabase> acquire() {
    if (!handle) handle = open ? open() : createScreenDatabase();
    ++pending;
    return handle;
  }
  void release() {
    if (--pending > 0 || !handle) return;
    startDetached(closeCatalogueDatabase(std::move(handle)), "close live player database");
    // Leaves the handle null however the close call took its argument, so the next acquire() opens
    // a new one.
    handle.reset();
  }
};

LivePlayerScreen::LivePlayerScreen(LivePlayerRequest request, LivePlayerServices services, QWidget* parent)
    : Screen(parent),
      request_(std::move(request)),
      services_(std::move(services)),
      policy_(ReconnectPolicy::live()),
      database_(std::make_shared<DatabaseLease>()) {
  database_->open = services_.openDatabase;
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  openChain_.complete(true);

  // Start: the channel, its place in the list, the guide already known.
  state_.currentChannel = request_.channel;
  state_.urlType = normalizeStreamFormat(request_.streamFormat);
  state_.currentIndex = liveStartIndex(request_.channelList, request_.channel, request_.startIndex);
  state_.epgCache = request_.epgByStreamId;
  // Set before the first refresh(), which formats this time and picks the current and next
  // programme by it; the timer's first tick would come too late.
  state_.clock = nowLocal();

  // The engine, guarded by the playback block.
  player_ = std::make_unique<VideoPlayer>(services_.engine);
  {
    // The QPointer becomes null when the player is destroyed, so a late callback from the guard
    // does nothing instead of using a deleted engine.
    QPointer<VideoPlayer> engine(player_.get());
    detachGuard_ =
        guardPlayerPlayback(services_.playbackBlock, player_.get(), &VideoPlayer::playingChanged, [engine] {
          if (engine) startDetached(engine->stop(), "stop blocked live player");
        });
  }
  connect(player_.get(), &VideoPlayer::errorOccurred, this, [this] { onEngineError(); });
  connect(player_.get(), &VideoPlayer::playingChanged, this, [this](bool playing) { onPlaying(playing); });
  connect(player_.get(), &VideoPlayer::bufferingChanged, this, [this](bool buffering) {
    state_.isBuffering = buffering;
    refresh();
  });
  connect(player_.get(), &VideoPlayer::tracksChanged, this, [this] { refresh(); });
  connect(player_.get(), &VideoPlayer::selectedTracksChanged, this, [this] { refresh(); });

  // Layers, back to front.
  body_ = new QWidget;
  // Without tracking, Qt reports movement only while a button is held, and moving the pointer
  // would not bring the controls back. The setting is per widget, so the surface and the overlay
  // need it too.
  body_->setMouseTracking(true);
  body_->installEventFilter(this);
  // Built with the values state_ has now; loadLivePlayerSettings() applies the stored aspect mode
  // and subtitle style afterwards.
  surface_ = new PlayerVideoSurface(player_.get(), state_.aspectMode, state_.subtitleStyle, body_);
  surface_->setMouseTracking(true);
  spinner_ = new ProgressSpinner(48, 4, Qt::white, body_);
  errorCard_ = new LivePlayerErrorCard([this] { retryLivePlayback(); }, body_);
  banner_ = new ReconnectBanner(body_);
  LivePlayerOverlay::Actions actions;
  actions.close = [this] { closeLivePlayer(); };
  actions.help = [this] { showLiveShortcutsHelp(); };
  actions.previous = [this] { previousLiveChannel(); };
  actions.playPause = [this] { toggleLivePlayPause(); };
  actions.next = [this] { nextLiveChannel(); };
  actions.toggleMute = [this] { toggleLiveMute(); };
  actions.favourite = [this] { toggleLiveFavourite(); };
  actions.channels = [this] { toggleChannelList(); };
  actions.audio = [this] { showLiveAudioPicker(); };
  actions.subtitle = [this] { showLiveSubtitlePicker(); };
  actions.subtitleSettings = [this] { showLiveSubtitleSettings(); };
  actions.quality = [this] { showLiveQualityPicker(); };
  actions.aspect = [this] { showLiveAspectPicker(); };
  actions.info = [this] { showStreamInfo(); };
  actions.volumeChanged = [this](double v) { setLiveVolume(v); };
  actions.volumeCommitted = [this](double v) { commitLiveVolume(v); };
  overlay_ = new LivePlayerOverlay(std::move(actions), body_);
  overlay_->setMouseTracking(true);
  overlayOpacity_ = new QGraphicsOpacityEffect(overlay_);
  overlayOpacity_->setOpacity(1.0);
  overlay_->setGraphicsEffect(overlayOpacity_);
  overlayFade_ = new QPropertyAnimation(overlayOpacity_, "opacity", this);
  overlayFade_->setDuration(kFadeMs);
  connect(overlayFade_, &QPropertyAnimation::finished, this, [this] { finishControlsFade(); });
  overlayOpacity_->setEnabled(false);
  // Without a channel list no panel is made, so code that uses channelPanel_ has to test it first.
  if (!request_.channelList.isEmpty()) {
    channelPanel_ = new LiveChannelListPanel(
        request_.title, request_.channelList, services_.artwork,
        [this](int index) { switchLiveChannel(index); }, body_);
    channelPanel_->setCurrentIndex(state_.currentIndex);
    channelPanel_->hide();
  }
  stackLayers();

  PlayerShortcuts::Actions keys;
  keys.onPlayPause = [this] { toggleLivePlayPause(); };
  keys.onToggleMute = [this] { toggleLiveMute(); };
  keys.onToggleFullscreen = [this] { toggleLiveFullscreen(); };
  keys.onExit = [this] { closeLivePlayer(); };
  keys.onHelp = [this] { showLiveShortcutsHelp(); };
  keys.onPrevious = [this] { previousLiveChannel(); };
  keys.onNext = [this] { nextLiveChannel(); };
  shortcuts_ = new PlayerShortcuts(body_, std::move(keys), this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(shortcuts_);

  // Timers: the controls' hide timer, the 60 s clock, the stable-play timer, the single tap.
  QPointer<LivePlayerScreen> self(this);
  // The check goes through a QPointer instead of a captured this, so it answers false once the
  // screen is gone.
  controls_ = new PlayerControlsVisibility([self] { return !self.isNull(); }, this);
  controls_->setHideMs(services_.timings.hideControlsMs);
  connect(controls_, &PlayerControlsVisibility::visibilityChanged, this,
          [this](bool visible) { setControlsVisible(visible); });
  clockTimer_.setInterval(services_.timings.clockRefreshMs);
  connect(&clockTimer_, &QTimer::timeout, this, [this] {
    state_.clock = nowLocal();
    refresh();
  });
  clockTimer_.start();
  stableTimer_.setSingleShot(true);
  connect(&stableTimer_, &QTimer::timeout, this, [this] {
    // Counts only if the request that started the timer is still the current one and is playing.
    // If it was started for request 4 and the id is now 5, the timeout is ignored; otherwise an
    // earlier stream would reset the reconnect attempts of a stream that has not yet proved
    // stable.
    if (state_.openRequestId != stableForId_ || !player_->isPlaying()) return;
    resetReconnect(*policy_);
    state_.reconnectBanner.reset();
    refresh();
  });
  // The first press of a double click looks just like a single tap, so the toggle waits for the
  // system's double-click interval. A second press within it stops the timer.
  tapTimer_.setSingleShot(true);
  tapTimer_.setInterval(QApplication::doubleClickInterval());
  connect(&tapTimer_, &QTimer::timeout, this, [this] { toggleLiveControls(); });

  // Runs after the widgets and timers exist: it writes to surface_ and starts the stream.
  loadLivePlayerSettings();
  startDetached(loadChannelEpg(false), "live guide");
  startDetached(readFavourite(state_.zapId, state_.currentChannel.streamId), "live favourite");
  controls_->show();
  retranslate();
  refresh();
}

LivePlayerScreen::~LivePlayerScreen() {
  disposeLivePlayer();
}

// May be called before the destructor, which calls it again; disposed_ makes the second call
// return at once.
void LivePlayerScreen::disposeLivePlayer() {
  if (disposed_) return;
  disposed_ = true;
  if (detachGuard_) detachGuard_();
  clockTimer_.stop();
  stableTimer_.stop();
  tapTimer_.stop();
  cancelReconnect(*policy_);
  // Cut before the engine is destroyed, so signals it emits while stopping cannot reach handlers
  // that use deleted widgets.
  if (player_) disconnect(player_.get(), nullptr, this, nullptr);
  // Work begun under the old numbers no longer matches when it compares its id, so its result is
  // not taken as current.
  state_.openRequestId += 1;
  state_.epgRequestId += 1;
  // The view goes before the engine (it holds the render context).
  delete shortcuts_;
  shortcuts_ = nullptr;
  player_.reset();
}

// ---- settings ----

void LivePlayerScreen::loadLivePlayerSettings() {
  // The stored values are read synchronously from the preferences cache.
  const PlayerPreferences prefs(services_.preferences);
  const SavedPlaybackOptions options = PlaybackOptionsStore(services_.preferences).loadPlaybackOptions();
  state_.volume = prefs.loadPlayerVolume();
  state_.lastAudibleVolume = prefs.loadLastAudibleVolume();
  state_.aspectMode = options.aspectMode;
  state_.subtitleStyle = options.subtitleStyle;
  surface_->setAspectMode(state_.aspectMode);
  surface_->setSubtitleStyle(state_.subtitleStyle);
  // Started last, so the stored volume, aspect mode and subtitle style are already in state_ when
  // the open begins to run.
  startDetached(requestLiveOpen(false), "live open");
}

// ---- guide and track labels ----

std::optional<ShortEpgEntry> LivePlayerScreen::currentProgramme() const {
  // value() returns an empty default for a stream without a cached guide and does not insert an
  // entry. The torvane:: prefix is needed because the member of the same name hides the free
  // function.
  return torvane::currentProgramme(state_.epgCache.value(state_.currentChannel.streamId), state_.clock);
}

std::optional<ShortEpgEntry> LivePlayerScreen::nextProgramme() const {
  return torvane::nextProgramme(state_.epgCache.value(state_.currentChannel.streamId), state_.clock);
}

QString LivePlayerScreen::liveResolutionLabel() const {
  // player_ is null after disposal. The fallback equals the default in LiveOverlayView, and the
  // overlay translates it.
  if (!player_) return QStringLiteral("auto");
  return torvane::liveResolutionLabel(player_->tracks(), player_->selectedTracks());
}

QString LivePlayerScreen::liveFpsLabel() const {
  if (!player_) return QStringLiteral("--");
  return torvane::liveFpsLabel(player_->tracks(), player_->selectedTracks());
}

// ---- favourite ----

// A flag read for a channel is kept only while that channel is still the current one (a zap
// may have moved on meanwhile).
QCoro::Task<> LivePlayerScreen::readFavourite(int zapId, QString streamId) {
  // The coroutine can outlive the screen. After the co_await, members may be used only once self
  // has been tested; the shared lease keeps the database count alive on its own.
  QPointer<LivePlayerScreen> self(this);
  std::shared_ptr<DatabaseLease> lease = database_;
  std::shared_ptr<CatalogueDatabase> db = lease->acquire();
  // Stays empty when the read throws, so a failure leaves the displayed flag as it was instead of
  // turning it off.
  std::optional<bool> favourite;
  try {
    QCoro::Task<bool> reading = db->isChannelFavourite(streamId);
    favourite = co_await reading;
  } catch (...) {
    qCWarning(lcLive) << "favourite read failed:" << currentExceptionTypeName();
  }
  // Drop this call's own reference first: release() may start closing the database, and by then
  // this coroutine should hold no handle.
  db.reset();
  lease->release();
  // self must be tested before disposed_, because the later conditions read members of the screen.
  if (!favourite || !self || self->disposed_ || state_.zapId != zapId) co_return;
  state_.isFavourite = *favourite;
  refresh();
}

// The heart changes only after the database has accepted the value, so a failed write leaves the
// old state on display.
QCoro::Task<> LivePlayerScreen::writeFavourite(QString streamId, bool value) {
  QPointer<LivePlayerScreen> self(this);
  std::shared_ptr<DatabaseLease> lease = database_;
  std::shared_ptr<CatalogueDatabase> db = lease->acquire();
  bool written = false;
  try {
    QCoro::Task<> writing = db->setChannelFavourite(streamId, value);
    co_await writing;
    written = true;
  } catch (...) {
    qCWarning(lcLive) << "favourite write failed:" << currentExceptionTypeName();
  }
  db.reset();
  lease->release();
  // Compares the stream, not the zap id as readFavourite does: after going from channel A to B and
  // back to A, the value written for A is still the right one to show.
  if (!written || !self || self->disposed_ || state_.currentChannel.streamId != streamId) co_return;
  state_.isFavourite = value;
  refresh();
}

void LivePlayerScreen::toggleLiveFavourite() {
  showLiveControls();
  startDetached(writeFavourite(state_.currentChannel.streamId, !state_.isFavourite), "live favourite write");
}


// ---- view ----

// The opacity effect is on only while the overlay fades: through an effect, the chip row's
// scroll area repainted only the chip under the pointer after a fade in, and could stay drawn
// after a fade out. Shown, the overlay draws itself; faded out, it is hidden.
void LivePlayerScreen::setControlsVisible(bool visible) {
  if (disposed_) return;
  state_.controlsVisible = visible;
  // Stopping early does not emit finished, so finishControlsFade() is not run for a fade that gets
  // replaced.
  overlayFade_->stop();
  // Only a hidden overlay starts from 0. If a fade-out is interrupted at 0.4, the new fade runs
  // from 0.4 to 1.0 without a jump.
  if (visible && overlay_->isHidden()) overlayOpacity_->setOpacity(0.0);
  overlayOpacity_->setEnabled(true);
  overlay_->show();
  overlayFade_->setStartValue(overlayOpacity_->opacity());
  overlayFade_->setEndValue(visible ? 1.0 : 0.0);
  overlayFade_->start();
  // Takes effect as the fade-out starts, so during its 180 ms a click already passes through the
  // disappearing buttons.
  overlay_->setAttribute(Qt::WA_TransparentForMouseEvents, !visible);
  refresh();
}

void LivePlayerScreen::finishControlsFade() {
  if (disposed_) return;
  // Reads the state as it is at the end of the fade. Hiding waits until here because a hidden
  // overlay could not be seen fading.
  if (state_.controlsVisible) {
    overlayOpacity_->setEnabled(false);
    overlay_->update();
  } else {
    overlay_->hide();
  }
}

// Can be called after any change, as it rebuilds the whole view from state_ and leaves it to
// setView to skip unchanged guide and chip texts.
void LivePlayerScreen::refresh() {
  if (disposed_) return;
  LiveOverlayView view;
  view.channelName = state_.currentChannel.name;
  view.clockText = formatClock12h(state_.clock);
  view.isPlaying = state_.isPlaying && !state_.hasError;  // nothing plays under the error card
  view.volume = state_.volume;
  view.isFavourite = state_.isFavourite;
  view.resolutionLabel = liveResolutionLabel();
  view.fpsLabel = liveFpsLabel();
  view.now = currentProgramme();
  view.next = nextProgramme();
  overlay_->setView(view);
  spinner_->setVisible(state_.isBuffering && !state_.hasError);
  errorCard_->setVisible(state_.hasError);
  if (state_.reconnectBanner) {
    const ReconnectAttempt& a = *state_.reconnectBanner;
    banner_->showAttempt(texts().translate(QStringLiteral("reconnecting")), a.attempt, a.maxAttempts,
                         a.delay);
    stackLayers();  // the banner raised itself
  } else {
    banner_->hide();
  }
  // channelListOpen is not cleared when the controls hide, so an open list returns with them.
  if (channelPanel_) channelPanel_->setVisible(state_.controlsVisible && state_.channelListOpen);
  // Comes after the visibility changes, because the error card is resized only if it is shown.
  layoutLayers();
  Q_EMIT stateChanged();
}

void LivePlayerScreen::layoutLayers() {
  const QRect area = body_->rect();
  surface_->setGeometry(area);
  spinner_->move(area.center() - QPoint(spinner_->width() / 2, spinner_->height() / 2));
  // isVisibleTo(body_) asks whether the card would show if body_ did, so it also works before the
  // screen itself is on display.
  if (errorCard_->isVisibleTo(body_)) errorCard_->adjustSize();  // text layout: only when shown
  errorCard_->move(area.center() - QPoint(errorCard_->width() / 2, errorCard_->height() / 2));
  banner_->place();
  overlay_->setGeometry(area);
  if (channelPanel_) {
    // QRect::right() is one less than the width here, hence the + 1: at width 1280 the panel's
    // right edge falls at 1260, 20 px from the side. Height 720 leaves 720 - 92 - 110 = 518; below
    // 202 the result would be negative and is held at 0.
    channelPanel_->setGeometry(area.right() + 1 - 20 - LiveChannelListPanel::kWidth, 92,
                               LiveChannelListPanel::kWidth, std::max(0, area.height() - 92 - 110));
  }
}

// Back to front. Not on every refresh: a raise that changes the order repaints the whole raised
// layer, and the overlay covers the screen. The error card lies over the overlay's transparent
// middle for the pointer: there the overlay would take the click meant for Retry.
void LivePlayerScreen::stackLayers() {
  // Each raise puts its layer above the previous ones, so the last in the list ends on top.
  // surface_ is left out and stays at the bottom.
  for (QWidget* layer : std::initializer_list<QWidget*>{spinner_, banner_, overlay_, errorCard_, channelPanel_})
    if (layer) layer->raise();
}

void LivePlayerScreen::resizeEvent(QResizeEvent* event) {
  Screen::resizeEvent(event);
  layoutLayers();
}

// The whole screen: a single tap toggles the controls, a double tap plays or pauses, pointer
// movement shows them.
bool LivePlayerScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == body_) {
    switch (event->type()) {
      // body_ gets its size from the layouts around it, which can happen after the screen's own
      // resizeEvent, so its resize is handled as well.
      case QEvent::Resize:
        layoutLayers();
        break;
      case QEvent::MouseMove:
        showLiveControls();
        break;
      case QEvent::MouseButtonPress:
        // The press only starts the wait; the controls toggle when tapTimer_ runs out. Other
        // buttons do not count as a tap.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) tapTimer_.start();
        break;
      case QEvent::MouseButtonDblClick:
        // Cancels the toggle still waiting from the first press, so a double tap only plays or
        // pauses.
        tapTimer_.stop();
        toggleLivePlayPause();
        return true;
      default:
        break;
    }
  }
  return Screen::eventFilter(watched, event);
}

void LivePlayerScreen::retranslate() {
  // The banner's text is translated inside refresh(), so a refresh is enough to renew it.
  if (!disposed_) refresh();
}

}  // namespace torvane

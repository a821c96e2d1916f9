#include "player/widgets/player_video_surface.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/async.h"
#include "platform/completion.h"
#include "player/video_player.h"
#include "player/video_player_look.h"
#include "player/widgets/video_view.h"

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcSurface, "torvane.player.surface", QtInfoMsg)

}  // namespace

PlayerVideoSurface::PlayerVideoSurface(VideoPlayer* player, PlayerAspectMode aspectMode,
                                       SubtitleStyle subtitleStyle, QWidget* parent)
    : QWidget(parent), player_(player) {
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  needsView_ = player && player->rendersToView();
  if (needsView_ && VideoView::canRender()) {
    view_ = new VideoView(player, this);
    // Without tracking the view gets no move events to pass up, and the players show their
    // controls on pointer movement.
    view_->setMouseTracking(true);
    layout->addWidget(view_);
  }
  if (player) {
    connect(player, &VideoPlayer::playingChanged, this,
            [this](bool playing) { keepAwake_.setActive(playing); });
    // Software scaling, the fast kind: the view is redrawn at the window's size.
    startDetached(player->setProperty(QStringLiteral("scale"), QStringLiteral("bilinear")), "video scaling");
  }
  setAspectMode(aspectMode);
  setSubtitleStyle(subtitleStyle);
}

PlayerVideoSurface::~PlayerVideoSurface() {
  // A window closing in the base destructor reports itself hidden: no pause from a half-gone surface.
  disconnect(visibilityConnection_);
  if (watchedWindow_) watchedWindow_->removeEventFilter(this);
}

void PlayerVideoSurface::setAspectMode(PlayerAspectMode mode) {
  if (player_) startDetached(applyAspectMode(player_.data(), mode), "aspect mode");
}

void PlayerVideoSurface::setSubtitleStyle(const SubtitleStyle& style) {
  if (player_) startDetached(applySubtitleStyle(player_.data(), style), "subtitle style");
}

QCoro::Task<bool> PlayerVideoSurface::renderReady(std::function<bool()> stillWanted,
                                                  std::chrono::milliseconds limit) {
  QPointer<PlayerVideoSurface> self(this);
  if (!needsView_) co_return true;
  if (!view_) co_return false;  // no OpenGL here: nothing can draw
  if (view_->isRenderReady()) co_return true;
  if (renderWaitRanOut_) co_return false;
  Completion<int> outcome;            // 1 ready, 0 gone or no longer wanted, -1 ran out
  auto* waiting = new QObject(this);  // the connections and timers of this wait
  connect(view_, &VideoView::renderReady, waiting, [outcome]() mutable { outcome.complete(1); });
  connect(this, &QObject::destroyed, [outcome]() mutable { outcome.complete(0); });
  auto* deadline = new QTimer(waiting);
  deadline->setSingleShot(true);
  connect(deadline, &QTimer::timeout, waiting, [outcome]() mutable { outcome.complete(-1); });
  deadline->start(limit);
  if (stillWanted) {
    auto* check = new QTimer(waiting);
    connect(check, &QTimer::timeout, waiting, [outcome, stillWanted]() mutable {
      if (!stillWanted()) outcome.complete(0);
    });
    check->start(100);
  }
  const int result = co_await outcome;
  if (!self) co_return false;
  delete waiting;
  if (result < 0) {
    renderWaitRanOut_ = true;
    qCWarning(lcSurface) << "the video view has no render context after" << limit.count() << "ms";
  }
  co_return result > 0;
}

void PlayerVideoSurface::clearPicture() {
  if (view_) view_->clearPicture();
}

void PlayerVideoSurface::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  watchWindow();
}

// The surface may be made before it is placed in its window: the window is looked up when shown.
void PlayerVideoSurface::watchWindow() {
  QWidget* top = window();
  if (top != watchedWindow_) {
    if (watchedWindow_) watchedWindow_->removeEventFilter(this);
    watchedWindow_ = top;
    top->installEventFilter(this);
  }
  QWindow* handle = top->windowHandle();
  if (handle != watchedHandle_) {
    disconnect(visibilityConnection_);
    watchedHandle_ = handle;
    if (handle) {
      visibilityConnection_ =
          connect(handle, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
            if (visibility == QWindow::Minimized || visibility == QWindow::Hidden) pauseForBackground();
          });
    }
  }
}

bool PlayerVideoSurface::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange &&
      watchedWindow_->windowState().testFlag(Qt::WindowMinimized)) {
    pauseForBackground();
  }
  return QWidget::eventFilter(watched, event);
}

void PlayerVideoSurface::pauseForBackground() {
  if (player_ && player_->isPlaying()) startDetached(player_->pause(), "pause");
}

}  // namespace torvane

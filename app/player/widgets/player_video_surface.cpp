#include "player/widgets/player_video_surface.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/async.h"
#include "platform/completion.h"
#include "player/video_player.h"
#include "player/video_player_look.h"
#include "player/widgets/video_view.h"

namespace torvane {

PlayerVideoSurface::PlayerVideoSurface(VideoPlayer* player, PlayerAspectMode aspectMode,
                                       SubtitleStyle subtitleStyle, QWidget* parent)
    : QWidget(parent), player_(player) {
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (player && player->rendersToView()) {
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

void PlayerVideoSurface::setAspectMode(PlayerAspectMode mode) {
  if (player_) startDetached(applyAspectMode(player_.data(), mode), "aspect mode");
}

void PlayerVideoSurface::setSubtitleStyle(const SubtitleStyle& style) {
  if (player_) startDetached(applySubtitleStyle(player_.data(), style), "subtitle style");
}

QCoro::Task<bool> PlayerVideoSurface::renderReady() {
  QPointer<PlayerVideoSurface> self(this);
  if (!view_ || view_->isRenderReady()) co_return true;
  Completion<bool> ready;
  connect(view_, &VideoView::renderReady, this, [ready]() mutable { ready.complete(true); });
  connect(this, &QObject::destroyed, [ready]() mutable { ready.complete(false); });
  const bool made = co_await ready;
  co_return made&& self;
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

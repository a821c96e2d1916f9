#include "player/widgets/player_video_surface.h"

#include <QGuiApplication>
#include <QVBoxLayout>

#include "platform/async.h"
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
  view_ = new VideoView(player, this);
  layout->addWidget(view_);
  if (player) {
    connect(player, &VideoPlayer::playingChanged, this,
            [this](bool playing) { keepAwake_.setActive(playing); });
    // Software scaling, the fast kind: the view is redrawn at the window's size.
    startDetached(player->setProperty(QStringLiteral("scale"), QStringLiteral("bilinear")), "video scaling");
  }
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive && player_ && player_->isPlaying())
      startDetached(player_->pause(), "pause");
  });
  setAspectMode(aspectMode);
  setSubtitleStyle(subtitleStyle);
}

void PlayerVideoSurface::setAspectMode(PlayerAspectMode mode) {
  if (player_) startDetached(applyAspectMode(player_.data(), mode), "aspect mode");
}

void PlayerVideoSurface::setSubtitleStyle(const SubtitleStyle& style) {
  if (player_) startDetached(applySubtitleStyle(player_.data(), style), "subtitle style");
}

}  // namespace torvane

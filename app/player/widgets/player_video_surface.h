#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include "player/keep_awake.h"
#include "player/playback_options_store.h"

class QWindow;

namespace torvane {

class VideoPlayer;
class VideoView;

// The player's video area: the engine's view filling it (black where the picture does not
// reach), the aspect mode and subtitle look applied to the engine, and the display kept awake
// while the video plays. A headless player (no "libmpv" output) gets a black area and no view.
//
// When the app goes to the background, which on a desktop means its window is minimised or
// hidden, the player is paused and not resumed on return. Losing the focus to another window
// (Qt::ApplicationInactive) is not the background: the video keeps playing.
class PlayerVideoSurface : public QWidget {
  Q_OBJECT

 public:
  PlayerVideoSurface(VideoPlayer* player, PlayerAspectMode aspectMode, SubtitleStyle subtitleStyle,
                     QWidget* parent = nullptr);

  // Null for a headless player.
  VideoView* view() const { return view_; }
  void setAspectMode(PlayerAspectMode mode);
  void setSubtitleStyle(const SubtitleStyle& style);

  // Completes once media may be opened on the player: at once for a headless player or when the
  // view's render context exists, else when it comes (a stream opened earlier plays without a
  // picture). False when the surface went away first.
  QCoro::Task<bool> renderReady();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow();
  void pauseForBackground();

  QPointer<VideoPlayer> player_;
  VideoView* view_ = nullptr;
  QPointer<QWidget> watchedWindow_;
  QPointer<QWindow> watchedHandle_;
  QMetaObject::Connection visibilityConnection_;
  KeepAwake keepAwake_;
};

}  // namespace torvane

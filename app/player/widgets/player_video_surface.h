#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>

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
  ~PlayerVideoSurface() override;

  // Null for a headless player, and where no OpenGL context can be made.
  VideoView* view() const { return view_; }
  void setAspectMode(PlayerAspectMode mode);
  void setSubtitleStyle(const SubtitleStyle& style);

  // How long an open waits for the view's render context.
  static constexpr std::chrono::milliseconds kRenderWait{3000};

  // Completes once media may be opened on the player: at once for a headless player or when the
  // view's render context exists, else when it comes (a stream opened earlier plays without a
  // picture). False when the context did not come within `limit`, when `stillWanted` (checked
  // every 100 ms) turned false, or when the surface went away first; at once when the platform
  // has no OpenGL (then there is no view). Once a wait ran out, later waits give false at once
  // until the context exists: a view that cannot draw holds no open up.
  QCoro::Task<bool> renderReady(std::function<bool()> stillWanted = {},
                                std::chrono::milliseconds limit = kRenderWait);
  // Paints black until the next frame (the engine was stopped: no old picture under a new name).
  void clearPicture();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watchWindow();
  void pauseForBackground();

  QPointer<VideoPlayer> player_;
  VideoView* view_ = nullptr;
  bool needsView_ = false;
  bool renderWaitRanOut_ = false;
  QPointer<QWidget> watchedWindow_;
  QPointer<QWindow> watchedHandle_;
  QMetaObject::Connection visibilityConnection_;
  KeepAwake keepAwake_;
};

}  // namespace torvane

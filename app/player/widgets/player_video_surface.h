#pragma once

#include <QPointer>
#include <QWidget>

#include "player/keep_awake.h"
#include "player/playback_options_store.h"

namespace torvane {

class VideoPlayer;
class VideoView;

// The player's video area: the engine's view filling it (black where the picture does not
// reach), the aspect mode and subtitle look applied to the engine, the display kept awake
// while the video plays, and the player paused (not resumed) when the app leaves the foreground.
class PlayerVideoSurface : public QWidget {
  Q_OBJECT

 public:
  PlayerVideoSurface(VideoPlayer* player, PlayerAspectMode aspectMode, SubtitleStyle subtitleStyle,
                     QWidget* parent = nullptr);

  VideoView* view() const { return view_; }
  void setAspectMode(PlayerAspectMode mode);
  void setSubtitleStyle(const SubtitleStyle& style);

 private:
  QPointer<VideoPlayer> player_;
  VideoView* view_;
  KeepAwake keepAwake_;
};

}  // namespace torvane

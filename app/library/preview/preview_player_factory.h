#pragma once

#include <functional>
#include <memory>

#include "player/video_player.h"

class QWidget;

namespace torvane {

// Makes a screen's preview player and, where a picture is wanted, its video view. The app uses
// the engine's default output with a VideoView (library/screens/live_tv_preview_factory.h);
// tests use headless() (no picture: a GL view cannot run on the offscreen platform).
struct PreviewPlayerFactory {
  std::function<std::unique_ptr<VideoPlayer>()> makePlayer;
  // The view showing `player` (owned by the caller), or none: then the card shows no picture.
  std::function<QWidget*(VideoPlayer* player)> makeView;

  // A player without video and audio output, and no view.
  static PreviewPlayerFactory headless() {
    return {[] {
              return std::make_unique<VideoPlayer>(
                  VideoPlayer::Config{QStringLiteral("null"), QStringLiteral("null")});
            },
            {}};
  }
};

}  // namespace torvane

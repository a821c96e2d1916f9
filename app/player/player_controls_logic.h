#pragma once

#include <QString>
#include <Qt>
#include <functional>
#include <optional>

#include "player/player_track.h"

namespace torvane {

// "1:02:05" from one hour on (hours unpadded), else "01:05"; negative counts as 0.
QString formatPlaybackTime(qint64 milliseconds);

// The frame rate of a video track as text ("25.0", "29.97"), else the number before "fps" in
// its title, else "--".
QString videoTrackFps(const PlayerTrack& track);
// "1920x1080" when width and height are known, else the title when not empty, else "auto".
QString videoTrackResolution(const PlayerTrack& track);
// The translation of "auto" for the text "auto" in any case, else the text.
QString qualityLabel(const QString& text);

// Relative seek target: position + offset, not below 0, not beyond a known duration.
double relativeSeekTarget(double position, double offset, double duration);

// The players' keyboard actions.
enum class PlayerKeyAction {
  playPause,
  toggleMute,
  seekBackward,
  seekForward,
  previous,
  next,
  toggleFullscreen,
  exit,
  help,
};

// The action of a single key press, or nothing. Optional actions (seeks, previous/next) map
// only when the player offers them. No modifier may be held, except Shift for "?".
std::optional<PlayerKeyAction> playerKeyAction(int key, Qt::KeyboardModifiers modifiers, bool hasSeek,
                                               bool hasPreviousNext);

}  // namespace torvane

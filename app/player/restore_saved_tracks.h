#pragma once

#include <QCoroTask>
#include <functional>

#include "player/playback_options_store.h"

namespace torvane {

class VideoPlayer;

// Puts remembered track choices back on a freshly opened stream: up to 20 passes 150 ms apart,
// selecting each remembered id (audio, subtitle, video) as soon as the engine lists it. Ids
// that never appear are left as the engine chose them. Never fails.
QCoro::Task<> restoreSavedTracks(std::function<bool()> isStillWanted, VideoPlayer* player,
                                 SavedTrackSelection selection);

// Sets "sub-delay" to delayMs / 1000 with three decimals; errors are ignored.
QCoro::Task<> applySubtitleDelay(VideoPlayer* player, int delayMs);
QString subtitleDelayText(int delayMs);

}  // namespace torvane

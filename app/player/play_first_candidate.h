#pragma once

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "accounts/server_address.h"

namespace torvane {

class VideoPlayer;
class PlaybackBlockState;

// The candidate that started playing.
struct OpenedStream {
  StreamCandidate candidate;
  bool operator==(const OpenedStream&) const = default;
};

// Opens the first candidate on `player` and waits until it really plays: stop, 400 ms, then
// open with `headers`, checking `isStillWanted` and the playback block right after the wait,
// right after the open and every 100 ms while waiting for the playing event (at most
// `timeout`). Nothing when the list is empty, the caller no longer wants it, the account is
// blocked, the engine reports an error or the time runs out; the player is then stopped
// (except for the early refusals, which leave it untouched). The app's playback block decides
// whether the account may play; it outlives the task (composition root).
QCoro::Task<std::optional<OpenedStream>> playFirstCandidate(
    QList<StreamCandidate> candidates, QMap<QString, QString> headers, std::function<bool()> isStillWanted,
    VideoPlayer* player, PlaybackBlockState& blockState,
    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// One attempt of playFirstCandidate on one candidate.
QCoro::Task<bool> tryOpenCandidate(StreamCandidate candidate, QMap<QString, QString> headers,
                                   std::function<bool()> isStillWanted, VideoPlayer* player,
                                   PlaybackBlockState& blockState, std::chrono::milliseconds timeout);

}  // namespace torvane

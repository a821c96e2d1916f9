/*
 * Opens a stream on a VideoPlayer and reports whether it really started to play. An attempt stops
 * the player, pauses, opens the address and then waits for the first of several outcomes: playing,
 * an error, an end of file, a withdrawn wish or the time limit. playFirstCandidate wraps this and
 * tries the first entry of its list only. The player may vanish during an await, so it is held by
 * a QPointer and checked again afterwards.
 */
#include "player/play_first_candidate.h"

#include "player/precise_delay.h"

#include <QCoroSignal>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include "accounts/playback_block_state.h"
#include "platform/async.h"
#include "player/video_player.h"

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcOpen, "torvane.player.open", QtInfoMsg)

constexpr int kSettleMs = 400;
// The interval at which a running attempt asks whether it is still wanted.
constexpr int kCheckMs = 100;

// The one-shot completion slot of one attempt with its listeners; the first writer wins.
// Everything it listens to is released with it.
class OpenAttempt : public QObject {
  Q_OBJECT

 public:
  // Empty until the attempt is decided; then true for playing and false for anything else.
  std::optional<bool> result;

  void fill(bool value) {
    // Later events change nothing, so settled() is emitted once at most.
    if (result) return;
    result = value;
    Q_EMIT settled();
  }

 Q_SIGNALS:
  void settled();
};

}  // namespace

QCoro::Task<bool> tryOpenCandidate(StreamCandidate candidate, QMap<QString, QString> headers,
                                   std::function<bool()> isStillWanted, VideoPlayer* player,
                                   PlaybackBlockState& blockState, std::chrono::milliseconds timeout) {
  // Both pointers turn null when their object is destroyed. After a suspension only they may be
  // used, not the raw player or the blockState reference.
  QPointer<VideoPlayer> guard(player);
  QPointer<PlaybackBlockState> block(&blockState);
  if (!isStillWanted) isStillWanted = [] { return true; };
  // A disposed player ends the attempt at the next check.
  auto stillWanted = [&] { return guard && isStillWanted() && !(block && block->isPlaybackBlocked()); };
  if (!guard) co_return false;

  try {
    co_await guard->stop();
  } catch (...) {
    // The player went away during the stop (its awaits then end with an error).
    qCInfo(lcOpen) << "stop before the open failed:" << currentExceptionTypeName();
    co_return false;
  }
  co_await preciseDelayMs(kSettleMs);
  // The wish may have been withdrawn during the stop or the pause, so it is checked before
  // anything is opened.
  if (!stillWanted()) co_return false;

  // Serves as the context object of the connections below. When the coroutine ends, its
  // destruction disconnects the lambdas, which hold references to locals.
  OpenAttempt attempt;
  QTimer check;
  QTimer limit;
  bool stopNeeded = true;
  try {
    QObject::connect(guard.data(), &VideoPlayer::playingChanged, &attempt, [&](bool playing) {
      // Playback that starts while blocked counts as a failure.
      if (playing) attempt.fill(!(block && block->isPlaybackBlocked()));
    });
    QObject::connect(guard.data(), &VideoPlayer::errorOccurred, &attempt, [&] {
      qCDebug(lcOpen) << "error event";
      attempt.fill(false);
    });
    // An end of any kind before playing means this open will not play.
    QObject::connect(guard.data(), &VideoPlayer::endOfFile, &attempt, [&] {
      qCDebug(lcOpen) << "end event";
      attempt.fill(false);
    });
    // isStillWanted is a plain function that cannot announce a change, so it is polled; filling in
    // false wakes the await further down.
    QObject::connect(&check, &QTimer::timeout, &attempt, [&] {
      if (!stillWanted()) {
        qCDebug(lcOpen) << "no longer wanted";
        attempt.fill(false);
      }
    });
    check.start(kCheckMs);

    // The listeners are connected before the open, so an event that arrives during it is not lost.
    co_await guard->open(candidate.url, headers);
    qCDebug(lcOpen) << "opened; wanted" << stillWanted() << "playing" << (guard && guard->isPlaying())
                    << "settled" << attempt.result.has_value();
    if (!stillWanted()) {
      if (guard) co_await guard->stop();
      co_return false;
    }
    // The player's own state counts first, even if an event has already settled the attempt as
    // failed.
    if (guard->isPlaying()) {
      stopNeeded = false;
      co_return true;
    }
    // Waits only while there is no result: settled() would not come a second time and the
    // coroutine would hang. The limit starts here, so the time spent on stopping, pausing and
    // opening is not part of it.
    if (!attempt.result) {
      QObject::connect(&limit, &QTimer::timeout, &attempt, [&] {
        // A stream that plays although its event was missed still counts.
        qCDebug(lcOpen) << "time limit";
        attempt.fill(guard && guard->isPlaying());
      });
      limit.setSingleShot(true);
      qCDebug(lcOpen) << "limit" << timeout.count();
      limit.start(timeout);
      co_await qCoro(&attempt, &OpenAttempt::settled);
    }
    const bool opened = attempt.result.value_or(false);
    qCDebug(lcOpen) << "attempt settled:" << opened;
    if (opened) {
      stopNeeded = false;
      co_return true;
    }
  } catch (...) {
    // An exception counts as a failed attempt. The stop has to come after this block, because C++
    // allows no co_await inside a handler.
    qCInfo(lcOpen) << "open failed:" << currentExceptionTypeName();
  }
  // Stopped first, so that neither timer fires while the stop below is awaited.
  check.stop();
  limit.stop();
  if (stopNeeded && guard) {
    try {
      co_await guard->stop();
    } catch (...) {
      qCInfo(lcOpen) << "stop after the attempt failed:" << currentExceptionTypeName();
    }
  }
  co_return false;
}

QCoro::Task<std::optional<OpenedStream>> playFirstCandidate(
    QList<StreamCandidate> candidates, QMap<QString, QString> headers, std::function<bool()> isStillWanted,
    VideoPlayer* player, PlaybackBlockState& blockState, std::chrono::milliseconds timeout) {
  if (candidates.isEmpty() || !player) co_return std::nullopt;
  if (!isStillWanted) isStillWanted = [] { return true; };
  QPointer<PlaybackBlockState> block(&blockState);
  auto allowed = [&] { return isStillWanted() && !(block && block->isPlaybackBlocked()); };
  if (!allowed()) co_return std::nullopt;
  const StreamCandidate first = candidates.first();
  QCoro::Task<bool> opening = tryOpenCandidate(first, headers, isStillWanted, player, blockState, timeout);
  const bool opened = co_await opening;
  // Permission is asked for once more, since it may have been withdrawn by the time the attempt
  // reports success.
  if (opened && allowed()) co_return OpenedStream{first};
  co_return std::nullopt;
}

}  // namespace torvane

#include "play_first_candidate.moc"

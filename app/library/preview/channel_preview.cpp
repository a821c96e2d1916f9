/*
 * Opens and stops channel streams in the preview player through a chain of links, one per job.
 * `start()` appends a link, waits for the one before it, lets `runJob()` open the stream and then
 * finishes its own link; `abandon()` queues its stop in the same way. `stop()` and
 * `stopForHandOff()` wait for the last link without adding one, and `stopNow()` does not wait. An
 * appended link must be finished on every path, or all later waits would hang. After an await,
 * members may be touched only once the weak pointer to the preview has been tested.
 */
#include "library/preview/channel_preview.h"

#include <QDebug>

#include "accounts/server_address.h"
#include "library/preview/preview_link.h"
#include "platform/async.h"
#include "player/play_first_candidate.h"
#include "player/player_preferences.h"
#include "player/video_player.h"

namespace torvane {

namespace {

// Stops a player, ignoring failures (a player that went away fails its awaits).
QCoro::Task<> stopQuietly(QPointer<VideoPlayer> player) {
  if (!player) co_return;
  try {
    QCoro::Task<> stopping = player->stop();
    co_await stopping;
  } catch (...) {
    qInfo().noquote() << "Preview stop failed:" << currentExceptionTypeName();
  }
}

}  // namespace

// The chain begins with a finished link, so the first request has nothing to wait for. Without a
// player neither the guard nor the error listener is set up.
ChannelPreview::ChannelPreview(VideoPlayer* player, PlaybackBlockState& block, PreferencesStore& prefs,
                               std::function<bool()> ensureAllowed, ChannelPreviewOptions options,
                               QObject* parent)
    : QObject(parent),
      player_(player),
      block_(block),
      prefs_(prefs),
      ensureAllowed_(std::move(ensureAllowed)),
      options_(options),
      chain_(PreviewLink::finishedLink()) {
  if (!player) return;
  // The guard's closure holds the player weakly and does not use the preview, so a stop it has
  // started can outlive the preview.
  QPointer<VideoPlayer> target(player);
  detachGuard_ = guardPlayerPlayback(block_, player, &VideoPlayer::playingChanged, [target] {
    startDetached(stopQuietly(target), "blocked preview stop");
  });
  if (options_.stopAfterPlayerError)
    connect(player, &VideoPlayer::errorOccurred, this, &ChannelPreview::onPlayerError);
}

ChannelPreview::~ChannelPreview() {
  dispose();
}

// Runs once; the destructor's call after an owner's `dispose()` returns at the first line. The
// raised generation and both flags make `isCurrent()` false for every job, and `endHandOff()` no
// longer clears the hand-off flag.
void ChannelPreview::dispose() {
  if (disposed_) return;
  if (detachGuard_) detachGuard_();
  detachGuard_ = {};
  if (player_) disconnect(player_, nullptr, this, nullptr);
  ++generation_;
  disposed_ = true;
  handOffOpen_ = true;
}

bool ChannelPreview::isCurrent(quint64 generation) const {
  return !disposed_ && !handOffOpen_ && !paused_ && generation_ == generation;
}

void ChannelPreview::log(const QString& line) const {
  if (options_.logLines) qInfo().noquote() << line;
}

// Replaces `chain_`, so the caller must read the previous link first. The caller also has to
// finish the new link.
std::shared_ptr<PreviewLink> ChannelPreview::appendLink() {
  auto link = std::make_shared<PreviewLink>();
  chain_ = link;
  return link;
}

QCoro::Task<> ChannelPreview::start(Channel channel, bool debounce) {
  QPointer<ChannelPreview> self(this);
  if (disposed_) co_return;
  requestedStreamId_ = channel.streamId;
  // A missing callback refuses as well. The generation is raised only after this test, so a
  // refusal leaves a running job current.
  if (!ensureAllowed_ || !ensureAllowed_()) co_return;
  const quint64 generation = ++generation_;
  if (debounce) {
    co_await delayMs(options_.debounceMs);
    // No link has been appended yet, so leaving here holds up nobody.
    if (!self || !isCurrent(generation)) co_return;
  }
  const std::shared_ptr<PreviewLink> previous = chain_;
  const std::shared_ptr<PreviewLink> mine = appendLink();
  PreviewLink::Awaiter waiting(previous);
  co_await waiting;
  // A job overtaken while it waited skips the work but still finishes its link below.
  if (self && isCurrent(generation)) {
    try {
      QCoro::Task<> job = runJob(std::move(channel), generation);
      co_await job;
    } catch (...) {
      // runJob catches what its steps throw; anything else ends the job here.
      qInfo().noquote() << "Preview job failed:" << currentExceptionTypeName();
    }
  }
  // The link is owned by this coroutine too, so waiting jobs are released even when the preview
  // has been destroyed.
  mine->finish();
}

QCoro::Task<> ChannelPreview::runJob(Channel channel, quint64 generation) {
  QPointer<ChannelPreview> self(this);
  // The access is read when the job runs, not when it was requested, so a `setAccess()` made
  // during the wait counts.
  const QList<StreamCandidate> candidates = livePlaybackCandidates(LiveStreamSource{
      .directSource = channel.directSource,
      .server = access_.server,
      .username = access_.username,
      .password = access_.password,
      .streamId = channel.streamId,
      .wantedFormat = access_.streamFormat,
  });
  if (candidates.isEmpty() || !isCurrent(generation)) {
    log(QStringLiteral("❌ Preview URL is empty or preview request was cancelled"));
    // The channel asked for cannot play: what played before must not go on under its name.
    if (candidates.isEmpty() && isCurrent(generation)) {
      // Only a current job may stop the player; an outdated one leaves it to the newer request.
      QCoro::Task<> stopping = stopPlayer();
      co_await stopping;
    }
    co_return;
  }
  log(QStringLiteral("▶️ Opening live preview for stream ") + channel.streamId);
  const PlayerPreferences preferences(prefs_);
  const QMap<QString, QString> headers = preferences.loadPlaybackHeaders();
  const double volume = preferences.loadPlayerVolume();
  if (!isCurrent(generation)) co_return;

  // Copied because `access_` may change during the awaits, while the failure lines must name the
  // format this job began with.
  const QString format = access_.streamFormat;
  // While this is set, `onPlayerError()` ignores errors, so one raised during the opening does not
  // abandon the job. Every exit below clears it unless the preview is gone.
  opening_ = true;
  try {
    QPointer<VideoPlayer> player = player_;
    if (!player) throw VideoPlayerError("the preview player is gone");
    QCoro::Task<> setting = player->setVolume(volume);
    co_await setting;
    if (!self) co_return;
    if (!isCurrent(generation)) {
      opening_ = false;
      co_return;
    }
    auto stillWanted = [self, generation] { return self && self->isCurrent(generation); };
    QCoro::Task<std::optional<OpenedStream>> opening = playFirstCandidate(
        candidates, headers, stillWanted, player, block_, std::chrono::milliseconds(options_.openTimeoutMs));
    const std::optional<OpenedStream> opened = co_await opening;
    if (!self) co_return;
    if (!isCurrent(generation)) {
      opening_ = false;
      co_return;
    }
    if (!opened) {
      log(QStringLiteral("❌ Live preview failed using ") + format);
    } else {
      log(QStringLiteral("▶️ Live preview opened as ") + opened->candidate.extension);
      Q_EMIT previewOpened(channel.streamId, opened->candidate.extension);
    }
  } catch (...) {
    // The preview may have been destroyed during an await, and `log()` and `opening_` belong to
    // it.
    if (!self) co_return;
    log(QStringLiteral("❌ Live preview failed using ") + format);
  }
  opening_ = false;
}

QCoro::Task<> ChannelPreview::stopPlayer() {
  QCoro::Task<> stopping = stopQuietly(player_);
  co_await stopping;
}

// Waits for the link that is last at the time of the call; jobs appended later are not waited for.
// The generation stays as it is, so a caller that wants the running job to give up must raise it
// first, as `pause()` does.
QCoro::Task<> ChannelPreview::stop() {
  QPointer<ChannelPreview> self(this);
  PreviewLink::Awaiter waiting(chain_);
  co_await waiting;
  if (!self || disposed_) co_return;
  QCoro::Task<> stopping = stopPlayer();
  co_await stopping;
}

QCoro::Task<> ChannelPreview::stopNow() {
  if (disposed_) co_return;
  // A job still waiting or queued for the previous list must not start after this stop.
  ++generation_;
  QCoro::Task<> stopping = stopPlayer();
  co_await stopping;
}

bool ChannelPreview::pause() {
  if (paused_ || disposed_) return false;
  paused_ = true;
  // The flag alone is not enough: after a quick `resume()` it is false again, and only the newer
  // generation keeps the old job from going on.
  ++generation_;
  startDetached(stop(), "preview pause");
  return true;
}

bool ChannelPreview::resume() {
  if (!paused_ || disposed_) return false;
  paused_ = false;
  return true;
}

bool ChannelPreview::beginHandOff() {
  if (handOffOpen_ || disposed_) return false;
  handOffOpen_ = true;
  ++generation_;
  return true;
}

// The preview can be disposed during any of the three waits, so each is followed by a test. The
// last wait comes after the stop, so the pause counts from the stopped player.
QCoro::Task<bool> ChannelPreview::stopForHandOff() {
  QPointer<ChannelPreview> self(this);
  PreviewLink::Awaiter waiting(chain_);
  co_await waiting;
  if (!self || disposed_) co_return false;
  QCoro::Task<> stopping = stopPlayer();
  co_await stopping;
  if (!self || disposed_) co_return false;
  co_await delayMs(options_.handOffPauseMs);
  co_return self && !disposed_;
}

void ChannelPreview::endHandOff() {
  // Jobs from before the hand-off stay outdated, because `beginHandOff()` raised the generation.
  // The owner has to call `start()` to see a preview again.
  if (!disposed_) handOffOpen_ = false;
}

void ChannelPreview::onPlayerError() {
  if (disposed_ || opening_ || handOffOpen_ || paused_) return;
  const quint64 generation = generation_;
  // `hasFailed_` is needed because both counters begin at 0: without it, an error before the first
  // request would look already handled.
  if (hasFailed_ && generation == lastFailedGeneration_) return;
  hasFailed_ = true;
  lastFailedGeneration_ = generation;
  log(QStringLiteral("❌ Preview stream ") + requestedStreamId_ + QStringLiteral(" failed (request ") +
      QString::number(generation) + QLatin1Char(')'));
  abandon(generation);
}

void ChannelPreview::abandon(quint64 generation) {
  // A newer request has taken over, and its stream must not be stopped for an older failure.
  if (generation_ != generation) return;
  // If generation 5 fails, both counters become 6 here. A further error finds 6 equal to 6 and is
  // dropped; the next `start()` makes it 7, and errors count again.
  generation_ = generation + 1;
  // The abandon's own generation belongs to the same failure: later error events of this stream
  // are not logged again (only a new request starts a new generation of its own).
  lastFailedGeneration_ = generation_;
  const std::shared_ptr<PreviewLink> previous = chain_;
  // With the stop in the chain, a following `start()` waits for it; otherwise this stop could hit
  // the stream that was just opened.
  const std::shared_ptr<PreviewLink> mine = appendLink();
  QPointer<ChannelPreview> self(this);
  // The lambda captures nothing and takes parameters instead: these are copied into the
  // coroutine's frame, while captures would die with the temporary closure at the end of this
  // statement.
  startDetached(
      [](QPointer<ChannelPreview> self, std::shared_ptr<PreviewLink> previous,
         std::shared_ptr<PreviewLink> mine) -> QCoro::Task<> {
        PreviewLink::Awaiter waiting(previous);
        co_await waiting;
        if (self && !self->disposed_) {
          QCoro::Task<> stopping = self->stopPlayer();
          co_await stopping;
        }
        mine->finish();
      }(self, previous, mine),
      "preview abandon");
}

}  // namespace torvane

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include <QCoroTask>

#include "accounts/playback_block_state.h"
#include "catalogue/channel.h"
#include "player/video_player.h"

namespace torvane {

class PreferencesStore;
class PreviewLink;

// What a channel's preview address is built from (livePlaybackCandidates); set by the owner once
// its account is loaded. The password is never logged.
struct PreviewStreamAccess {
  QString server;
  QString username;
  QString password;
  QString streamFormat = QStringLiteral("ts");
};

struct ChannelPreviewOptions {
  // The preview's log lines ("▶️ Opening live preview for stream …" and the rest).
  bool logLines = true;
  // A player error after the stream opened stops the preview (logged once per request) until the
  // next request. Off: errors are not listened to and a failed stream stays as it is.
  bool stopAfterPlayerError = true;
  int debounceMs = 450;      // before a debounced request goes on
  int openTimeoutMs = 6000;  // for the stream to report playing
  int handOffPauseMs = 300;  // between the hand-off's stop and the full-screen player
};

// The small preview player of a channel list (live TV, catch-up): the counted, chained "open this
// channel's stream in the preview player" job.
//
// - Every request takes a new generation; a job acts only while that generation is the newest, no
//   hand-off is open, the app is not paused and the preview is not disposed (isCurrent). Requests
//   are chained: each job waits for the one before it, so at most one acts on the player.
// - A debounced request waits `debounceMs` first and ends there when a newer one came in between,
//   so rapid taps cost one stream open, for the last channel.
// - A current job with no address to play stops the player: the previous channel must not keep
//   playing under the newly selected one.
// - The playback block is asked before every request (`ensureAllowed`, which shows the owner's
//   notice) and guards the player: while the account is blocked, playback is stopped.
// - pause()/resume() follow the application's foreground state; the hand-off (begin/stop/end)
//   suspends the preview while the full-screen player is open.
//
// The player belongs to the owner and may go first: jobs then end at their next check. UI thread
// only; the owner calls dispose() (or destroys this) before it goes.
class ChannelPreview : public QObject {
  Q_OBJECT

 public:
  // `block` and `prefs` outlive this object (composition root). `ensureAllowed` returns whether
  // playback is allowed now, showing the block's notice when it is not.
  ChannelPreview(VideoPlayer* player, PlaybackBlockState& block, PreferencesStore& prefs,
                 std::function<bool()> ensureAllowed, ChannelPreviewOptions options = {},
                 QObject* parent = nullptr);
  ~ChannelPreview() override;

  void setAccess(PreviewStreamAccess access) { access_ = std::move(access); }
  const PreviewStreamAccess& access() const { return access_; }
  VideoPlayer* player() const { return player_; }

  // Asks for `channel`'s preview: refused (nothing changes) when playback is not allowed; else a
  // new generation, the wait when debounced, then the job behind the chain. Completes when the
  // job has ended (played, failed, or found itself no longer current). Never throws.
  QCoro::Task<> start(Channel channel, bool debounce = false);
  // Waits for the chain's last job, then stops the player (unless disposed).
  QCoro::Task<> stop();
  // Stops the player at once (the list went empty); queued and waiting jobs give up.
  QCoro::Task<> stopNow();

  // The application left the foreground: the preview stops behind the running job. False when it
  // was already paused (nothing done).
  bool pause();
  // The application is back: true when it was paused; the owner then asks again (debounced).
  bool resume();
  bool isPaused() const { return paused_; }

  // Full-screen hand-off. begin: false when one is already open (or disposed); else every queued
  // or running job stops being current. stopForHandOff: waits for the chain, stops the player,
  // waits `handOffPauseMs`; false when the preview was disposed meanwhile. end: the player closed.
  bool beginHandOff();
  QCoro::Task<bool> stopForHandOff();
  void endHandOff();
  bool isHandOffOpen() const { return handOffOpen_; }

  // Ends for good: the block's guard is detached and no job acts any more. The player is left to
  // its owner.
  void dispose();
  bool isDisposed() const { return disposed_; }

  bool isCurrent(quint64 generation) const;
  quint64 generation() const { return generation_; }
  bool isOpening() const { return opening_; }

 Q_SIGNALS:
  // A job's stream started playing (after its log line).
  void previewOpened(const QString& streamId, const QString& extension);

 private:
  QCoro::Task<> runJob(Channel channel, quint64 generation);
  QCoro::Task<> stopPlayer();
  void onPlayerError();
  void abandon(quint64 generation);
  // Appends a link that runs `body` after the current last one; returns the new link.
  std::shared_ptr<PreviewLink> appendLink();
  void log(const QString& line) const;

  QPointer<VideoPlayer> player_;
  PlaybackBlockState& block_;
  PreferencesStore& prefs_;
  std::function<bool()> ensureAllowed_;
  ChannelPreviewOptions options_;
  PreviewStreamAccess access_;
  PlaybackGuardDetach detachGuard_;

  std::shared_ptr<PreviewLink> chain_;
  quint64 generation_ = 0;
  quint64 lastFailedGeneration_ = 0;
  bool hasFailed_ = false;
  QString requestedStreamId_;  // the channel of the newest request (named by the error line)
  bool opening_ = false;
  bool handOffOpen_ = false;
  bool paused_ = false;
  bool disposed_ = false;
};

}  // namespace torvane

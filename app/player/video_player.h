#pragma once

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <atomic>
#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QCoroTask>

#include "player/player_track.h"

struct mpv_event;
struct mpv_node;

namespace torvane {

class MpvCore;

// Thrown by VideoPlayer operations that the engine refused. The text is libmpv's error
// description, never the stream address (addresses carry passwords).
class VideoPlayerError : public std::runtime_error {
 public:
  explicit VideoPlayerError(const std::string& what) : std::runtime_error(what) {}
};

enum class EndFileReason { eof, stopped, error };

// The engine player: one libmpv core with its options, property observations and typed
// signals. Every libmpv request is asynchronous and made on the UI thread; the wakeup
// callback only posts, and events are drained in a queued call.
//
// "Playing" means: the file is loaded, not paused, and its position advanced since this open.
// An end of file of a stream without a known duration, or more than a few seconds before the
// known duration, is reported as an error (a server that drops a stream gives a plain EOF).
class VideoPlayer : public QObject {
  Q_OBJECT

 public:
  struct Config {
    QString videoOutput = QStringLiteral("libmpv");  // "null" for headless use
    QString audioOutput;                             // empty: the engine's default
  };

  explicit VideoPlayer(QObject* parent = nullptr) : VideoPlayer(Config{}, parent) {}
  explicit VideoPlayer(Config config, QObject* parent = nullptr);
  ~VideoPlayer() override;

  // False when libmpv could not be loaded or the core not created; every operation then throws.
  bool isValid() const { return core_ != nullptr; }
  QString failure() const { return failure_; }
  std::shared_ptr<MpvCore> core() const { return core_; }
  // True when the picture goes to a VideoView (the "libmpv" output); false for headless players.
  bool rendersToView() const { return rendersToView_; }

  // Opens `url` with the given HTTP request headers; playback starts by itself. Completes when
  // the engine accepted the load (not when it plays).
  QCoro::Task<> open(const QString& url, const QMap<QString, QString>& headers = {});
  QCoro::Task<> stop();
  QCoro::Task<> play();
  QCoro::Task<> pause();
  QCoro::Task<> seek(double seconds);
  QCoro::Task<> setVolume(double volume);  // clamped to 0..100
  QCoro::Task<> setRate(double rate);
  // Selects a track by id ("auto", "no" or an id of the current list). An id the stream does
  // not have is refused (false) and the selection stays as it was.
  QCoro::Task<bool> selectTrack(TrackKind kind, const QString& id);
  QCoro::Task<bool> setVideoTrack(const QString& id) { return selectTrack(TrackKind::video, id); }
  QCoro::Task<bool> setAudioTrack(const QString& id) { return selectTrack(TrackKind::audio, id); }
  QCoro::Task<bool> setSubtitleTrack(const QString& id) { return selectTrack(TrackKind::subtitle, id); }
  // Sets a libmpv property from its text form; throws VideoPlayerError when refused.
  QCoro::Task<> setProperty(const QString& name, const QString& text);
  // Reads a libmpv property as text; nothing when it is unavailable.
  QCoro::Task<std::optional<QString>> propertyText(const QString& name);

  bool isPlaying() const { return playing_; }
  bool isBuffering() const { return buffering_; }
  bool isPaused() const { return paused_; }
  // The current open's file is loaded (its track lists are known).
  bool isFileLoaded() const { return loaded_; }
  double position() const { return position_; }
  double duration() const { return duration_; }
  double volume() const { return volume_; }
  double rate() const { return rate_; }
  const PlayerTracks& tracks() const { return tracks_; }
  const SelectedTracks& selectedTracks() const { return selected_; }

 Q_SIGNALS:
  void playingChanged(bool playing);
  void bufferingChanged(bool buffering);
  void positionChanged(double seconds);
  void durationChanged(double seconds);
  void tracksChanged();
  void selectedTracksChanged();
  void volumeChanged(double volume);
  void endOfFile(torvane::EndFileReason reason);
  void errorOccurred(const QString& message);
  // open() is about to hand a new address to the engine.
  void openRequested();

 private:
  struct Reply {
    bool done = false;
    int error = 0;
    std::optional<QString> text;
    std::coroutine_handle<> waiter;
  };
  using ReplyPtr = std::shared_ptr<Reply>;

  struct ReplyAwaiter {
    ReplyPtr reply;
    bool await_ready() const noexcept { return reply->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { reply->waiter = h; }
    ReplyPtr await_resume() const noexcept { return reply; }
  };

  static void onWakeup(void* context);
  Q_INVOKABLE void drainEvents();
  void handleEvent(mpv_event* event, const QPointer<VideoPlayer>& self);
  void handlePropertyChange(mpv_event* event);
  void finishReply(quint64 id, int error, std::optional<QString> text);
  void updateFlags();
  void resetForOpen();

  ReplyAwaiter command(mpv_node* args);
  ReplyAwaiter setPropertyAsync(const char* name, int format, void* data);
  ReplyAwaiter immediateFailure(int error);
  static void throwIfFailed(const ReplyPtr& reply, const std::shared_ptr<MpvCore>& core, const char* what);

  std::shared_ptr<MpvCore> core_;
  bool rendersToView_ = false;
  QString failure_;
  std::atomic<bool> wakeupPosted_{false};
  quint64 nextReplyId_ = 1;
  QHash<quint64, ReplyPtr> pending_;

  // State of the current open.
  bool opening_ = false;        // loadfile sent, file not ended or stopped
  bool awaitingStart_ = false;  // the next start-file event is ours
  qint64 entryId_ = -1;         // playlist entry of the current open
  quint64 loadReplyId_ = 0;     // the pending loadfile request
  bool loaded_ = false;
  std::optional<double> firstPosition_;
  bool advanced_ = false;
  bool paused_ = false;
  bool cacheWait_ = false;
  bool durationGrew_ = false;

  bool playing_ = false;
  bool buffering_ = false;
  double position_ = 0;
  double duration_ = 0;
  double volume_ = 100;
  double rate_ = 1;
  PlayerTracks tracks_;
  SelectedTracks selected_;
};

}  // namespace torvane

Q_DECLARE_METATYPE(torvane::EndFileReason)

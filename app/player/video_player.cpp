#include "player/video_player.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <mpv/client.h>

#include "player/mpv_core.h"
#include "player/mpv_node_builder.h"

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcPlayer, "torvane.player", QtInfoMsg)

enum ObservedProperty : quint64 {
  kTimePos = 1,
  kDuration,
  kPause,
  kPausedForCache,
  kTrackList,
  kVid,
  kAid,
  kSid,
  kVolume,
  kSpeed,
};

// Our own request ids start above the observation ids, so the two never mix.
constexpr quint64 kFirstReplyId = 1000;

// An end of file this far before the known duration counts as a dropped stream.
constexpr double kEarlyEofSeconds = 5.0;

const char* propertyName(TrackKind kind) {
  switch (kind) {
    case TrackKind::video:
      return "vid";
    case TrackKind::audio:
      return "aid";
    case TrackKind::subtitle:
      break;
  }
  return "sid";
}

bool isHeaderName(const QString& name) {
  if (name.isEmpty()) return false;
  for (QChar c : name) {
    const ushort u = c.unicode();
    const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                    QStringView(u"!#$%&'*+-.^_`|~").contains(c);
    if (!ok) return false;
  }
  return true;
}

bool isHeaderValue(const QString& value) {
  return !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) &&
         !value.contains(QChar(0));
}

std::optional<qint64> entryIdOf(const mpv_node& result) {
  if (result.format != MPV_FORMAT_NODE_MAP || !result.u.list) return std::nullopt;
  for (int i = 0; i < result.u.list->num; ++i) {
    if (result.u.list->keys[i] && std::strcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
        result.u.list->values[i].format == MPV_FORMAT_INT64) {
      return result.u.list->values[i].u.int64;
    }
  }
  return std::nullopt;
}

}  // namespace

VideoPlayer::VideoPlayer(Config config, QObject* parent)
    : QObject(parent),
      rendersToView_(config.videoOutput == QLatin1String("libmpv")),
      nextReplyId_(kFirstReplyId) {
#if defined(__GLIBC__)
  // glibc raises its mmap threshold each time a large block is freed, after which the engine's
  // large buffers come from the arenas, and what a closed player freed there stays resident
  // (measured: +8 MB a film opened and closed). At the fixed default large blocks are mapped and
  // go back to the system when freed. Process-wide, set once.
  static std::once_flag mmapThreshold;
  std::call_once(mmapThreshold, [] { mallopt(M_MMAP_THRESHOLD, 128 * 1024); });
#endif
  // libmpv refuses to start unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  auto library = MpvLibrary::shared();
  if (!library) {
    failure_ = QStringLiteral("libmpv could not be loaded");
    return;
  }
  const MpvApi& api = library->api();
  mpv_handle* handle = api.mpv_create();
  if (!handle) {
    failure_ = QStringLiteral("libmpv could not create a player");
    return;
  }
  auto core = std::make_shared<MpvCore>(library, handle);

  QList<std::pair<const char*, QByteArray>> options = {
      // Nothing of the user's own mpv set-up, no scripts, no external downloaders.
      {"config", "no"},
      {"load-scripts", "no"},
      {"ytdl", "no"},
      {"osc", "no"},
      // Stream addresses carry the account's password: verify the server.
      {"tls-verify", "yes"},
      // mpv's log lines print stream addresses: never on our output.
      {"terminal", "no"},
      {"msg-level", "all=no"},
      {"idle", "yes"},
      {"keep-open", "no"},
      {"input-default-bindings", "no"},
      {"input-vo-keyboard", "no"},
      {"input-cursor", "no"},
      {"audio-client-name", "torvane"},
      // No hardware decoding, and no probing of its GPU interops (they print on their own).
      {"hwdec", "no"},
      {"gpu-hwdec-interop", "no"},
      // libmpv reads a network stream up to 150 MiB ahead and keeps 50 MiB behind: a film then
      // holds some 200 MiB of packets. A minute and more of a typical stream ahead, seconds back.
      {"demuxer-max-bytes", "64MiB"},
      {"demuxer-max-back-bytes", "16MiB"},
      {"vo", config.videoOutput.toUtf8()},
  };
  if (!config.audioOutput.isEmpty()) options.append({"ao", config.audioOutput.toUtf8()});
  for (const auto& [name, value] : options) {
    const int error = api.mpv_set_option_string(handle, name, value.constData());
    if (error < 0) qCWarning(lcPlayer) << "option" << name << "refused:" << api.mpv_error_string(error);
  }
  if (const int error = api.mpv_initialize(handle); error < 0) {
    failure_ =
        QStringLiteral("libmpv could not start: %1").arg(QString::fromUtf8(api.mpv_error_string(error)));
    return;  // `core` destroys the handle
  }
  api.mpv_observe_property(handle, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
  api.mpv_observe_property(handle, kDuration, "duration", MPV_FORMAT_DOUBLE);
  api.mpv_observe_property(handle, kPause, "pause", MPV_FORMAT_FLAG);
  api.mpv_observe_property(handle, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
  api.mpv_observe_property(handle, kTrackList, "track-list", MPV_FORMAT_NODE);
  api.mpv_observe_property(handle, kVid, "vid", MPV_FORMAT_STRING);
  api.mpv_observe_property(handle, kAid, "aid", MPV_FORMAT_STRING);
  api.mpv_observe_property(handle, kSid, "sid", MPV_FORMAT_STRING);
  api.mpv_observe_property(handle, kVolume, "volume", MPV_FORMAT_DOUBLE);
  api.mpv_observe_property(handle, kSpeed, "speed", MPV_FORMAT_DOUBLE);
  core_ = std::move(core);
  api.mpv_set_wakeup_callback(handle, &VideoPlayer::onWakeup, this);
}

VideoPlayer::~VideoPlayer() {
  if (core_) {
    // Returns only when no callback runs any more, so nothing posts to this object after it.
    core_->api().mpv_set_wakeup_callback(core_->handle(), nullptr, nullptr);
  }
  // Awaiting operations end with an error once this object is gone (never inside its
  // destructor, where they could still reach it).
  for (const ReplyPtr& reply : std::as_const(pending_)) {
    reply->done = true;
    reply->error = MPV_ERROR_UNINITIALIZED;
    if (auto waiter = std::exchange(reply->waiter, {})) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
  }
  pending_.clear();
  core_.reset();  // destroys the core unless a video view still holds it
}

void VideoPlayer::onWakeup(void* context) {
  // Runs on a libmpv thread: post, nothing else.
  auto* self = static_cast<VideoPlayer*>(context);
  if (self->wakeupPosted_.exchange(true)) return;
  QMetaObject::invokeMethod(self, "drainEvents", Qt::QueuedConnection);
}

void VideoPlayer::drainEvents() {
  wakeupPosted_ = false;
  if (!core_) return;
  QPointer<VideoPlayer> self(this);
  const std::shared_ptr<MpvCore> core = core_;  // a handler may destroy this player
  for (int i = 0; i < 500; ++i) {
    mpv_event* event = core->api().mpv_wait_event(core->handle(), 0);
    if (event->event_id == MPV_EVENT_NONE) return;
    handleEvent(event, self);
    if (!self) return;
  }
  // Still more: go on in the next turn of the event loop so the UI stays responsive.
  if (!wakeupPosted_.exchange(true)) QMetaObject::invokeMethod(this, "drainEvents", Qt::QueuedConnection);
}

void VideoPlayer::handleEvent(mpv_event* event, const QPointer<VideoPlayer>& self) {
  // Handlers may run nested event loops that drain further events, which invalidates `event`:
  // take what is needed from it before any signal or resumption.
  if (event->event_id != MPV_EVENT_PROPERTY_CHANGE) {
    qCDebug(lcPlayer) << "event" << core_->api().mpv_event_name(event->event_id) << "error" << event->error
                      << "reply" << event->reply_userdata << "entry" << entryId_;
  }
  switch (event->event_id) {
    case MPV_EVENT_COMMAND_REPLY: {
      const quint64 id = event->reply_userdata;
      if (id == loadReplyId_ && event->error >= 0 && event->data) {
        loadReplyId_ = 0;
        if (auto entry = entryIdOf(static_cast<mpv_event_command*>(event->data)->result)) {
          entryId_ = *entry;
        } else {
          awaitingStart_ = true;
        }
      }
      finishReply(id, event->error, std::nullopt);
      return;
    }
    case MPV_EVENT_SET_PROPERTY_REPLY:
      finishReply(event->reply_userdata, event->error, std::nullopt);
      return;
    case MPV_EVENT_GET_PROPERTY_REPLY: {
      std::optional<QString> text;
      auto* property = static_cast<mpv_event_property*>(event->data);
      if (event->error >= 0 && property && property->format == MPV_FORMAT_STRING && property->data) {
        text = QString::fromUtf8(*static_cast<char**>(property->data));
      }
      finishReply(event->reply_userdata, event->error, text);
      return;
    }
    case MPV_EVENT_PROPERTY_CHANGE:
      handlePropertyChange(event);
      return;
    case MPV_EVENT_START_FILE: {
      auto* start = static_cast<mpv_event_start_file*>(event->data);
      if (opening_ && awaitingStart_ && start) {
        entryId_ = start->playlist_entry_id;
        awaitingStart_ = false;
      }
      return;
    }
    case MPV_EVENT_FILE_LOADED:
      if (opening_ && entryId_ >= 0 && !awaitingStart_) {
        loaded_ = true;
        updateFlags();
      }
      return;
    case MPV_EVENT_END_FILE: {
      auto* end = static_cast<mpv_event_end_file*>(event->data);
      if (!end || !opening_ || awaitingStart_ || end->playlist_entry_id != entryId_) return;
      if (end->reason == MPV_END_FILE_REASON_REDIRECT) {
        // A playlist expanded into its entries: the first inserted one plays next.
        entryId_ = end->playlist_insert_id;
        return;
      }
      opening_ = false;
      loaded_ = false;
      EndFileReason reason = EndFileReason::stopped;
      QString message;
      // Without a usable audio device libmpv plays the picture alone and still ends the file
      // with this error: judge such an end by where it stopped, as a plain end of file.
      const bool endedWithoutSound =
          end->reason == MPV_END_FILE_REASON_ERROR && end->error == MPV_ERROR_AO_INIT_FAILED;
      if (end->reason == MPV_END_FILE_REASON_ERROR && !endedWithoutSound) {
        reason = EndFileReason::error;
        message = QString::fromUtf8(core_->api().mpv_error_string(end->error));
      } else if (end->reason == MPV_END_FILE_REASON_EOF || endedWithoutSound) {
        // A stream whose duration grew while it played has no end of its own (a live stream
        // without a length reports what it has received so far).
        const bool early = durationGrew_ || duration_ <= 0 || position_ < duration_ - kEarlyEofSeconds;
        reason = early ? EndFileReason::error : EndFileReason::eof;
        if (early) message = QStringLiteral("the stream ended unexpectedly");
      }
      updateFlags();
      if (!self) return;
      if (reason == EndFileReason::error) {
        Q_EMIT errorOccurred(message);
        if (!self) return;
      }
      Q_EMIT endOfFile(reason);
      return;
    }
    case MPV_EVENT_SHUTDOWN:
      qCWarning(lcPlayer) << "the playback engine shut down";
      return;
    default:
      return;
  }
}

void VideoPlayer::handlePropertyChange(mpv_event* event) {
  auto* property = static_cast<mpv_event_property*>(event->data);
  if (!property) return;
  QPointer<VideoPlayer> self(this);
  const bool has = property->format != MPV_FORMAT_NONE && property->data;
  auto number = [&] {
    return has && property->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(property->data) : 0.0;
  };
  auto flag = [&] {
    return has && property->format == MPV_FORMAT_FLAG && *static_cast<int*>(property->data) != 0;
  };
  auto text = [&] {
    return has && property->format == MPV_FORMAT_STRING
               ? QString::fromUtf8(*static_cast<char**>(property->data))
               : QStringLiteral("no");
  };

  switch (event->reply_userdata) {
    case kTimePos: {
      if (!has) return;
      const double value = number();
      if (!std::isfinite(value)) return;
      position_ = value;
      if (loaded_) {
        if (!firstPosition_) {
          firstPosition_ = value;
        } else if (std::abs(value - *firstPosition_) > 1e-3) {
          advanced_ = true;
        }
      }
      Q_EMIT positionChanged(value);
      break;
    }
    case kDuration: {
      const double value = std::isfinite(number()) && number() > 0 ? number() : 0;
      const double previous = duration_;
      // libmpv drops the duration at the end of the file, after an error and on stop: a length
      // once known stays the length of this open (the next open starts from 0 again).
      if (value == 0 && previous > 0) return;
      duration_ = value;
      if (loaded_ && previous > 0 && duration_ > previous + 0.5) durationGrew_ = true;
      Q_EMIT durationChanged(duration_);
      break;
    }
    case kPause:
      paused_ = flag();
      break;
    case kPausedForCache:
      cacheWait_ = flag();
      break;
    case kTrackList: {
      PlayerTracks parsed = has && property->format == MPV_FORMAT_NODE
                                ? parseTrackList(*static_cast<mpv_node*>(property->data))
                                : PlayerTracks{};
      if (parsed == tracks_) return;
      tracks_ = std::move(parsed);
      Q_EMIT tracksChanged();
      break;
    }
    case kVid:
    case kAid:
    case kSid: {
      const TrackKind kind = event->reply_userdata == kVid   ? TrackKind::video
                             : event->reply_userdata == kAid ? TrackKind::audio
                                                             : TrackKind::subtitle;
      const QString value = text();
      if (selected_.of(kind) == value) return;
      selected_.of(kind) = value;
      Q_EMIT selectedTracksChanged();
      break;
    }
    case kVolume:
      if (!has) return;
      volume_ = number();
      Q_EMIT volumeChanged(volume_);
      break;
    case kSpeed:
      if (has) rate_ = number();
      return;
    default:
      return;
  }
  if (!self) return;
  updateFlags();
}

void VideoPlayer::updateFlags() {
  QPointer<VideoPlayer> self(this);
  const bool playing = opening_ && loaded_ && !paused_ && advanced_;
  const bool buffering = opening_ && !paused_ && (!advanced_ || cacheWait_);
  const bool playingChanged = playing != playing_;
  const bool bufferingChanged = buffering != buffering_;
  playing_ = playing;
  buffering_ = buffering;
  if (playingChanged || bufferingChanged)
    qCDebug(lcPlayer) << "playing" << playing << "buffering" << buffering;
  if (bufferingChanged) {
    Q_EMIT this->bufferingChanged(buffering);
    if (!self) return;
  }
  if (playingChanged) Q_EMIT this->playingChanged(playing);
}

void VideoPlayer::finishReply(quint64 id, int error, std::optional<QString> text) {
  const ReplyPtr reply = pending_.take(id);
  if (!reply) return;
  reply->done = true;
  reply->error = error;
  reply->text = std::move(text);
  if (auto waiter = std::exchange(reply->waiter, {})) waiter.resume();
}

VideoPlayer::ReplyAwaiter VideoPlayer::immediateFailure(int error) {
  auto reply = std::make_shared<Reply>();
  reply->done = true;
  reply->error = error;
  return {reply};
}

VideoPlayer::ReplyAwaiter VideoPlayer::command(mpv_node* args) {
  if (!core_) return immediateFailure(MPV_ERROR_UNINITIALIZED);
  const quint64 id = nextReplyId_++;
  const int error = core_->api().mpv_command_node_async(core_->handle(), id, args);
  if (error < 0) return immediateFailure(error);
  auto reply = std::make_shared<Reply>();
  pending_.insert(id, reply);
  return {reply};
}

VideoPlayer::ReplyAwaiter VideoPlayer::setPropertyAsync(const char* name, int format, void* data) {
  if (!core_) return immediateFailure(MPV_ERROR_UNINITIALIZED);
  const quint64 id = nextReplyId_++;
  const int error = core_->api().mpv_set_property_async(core_->handle(), id, name, mpv_format(format), data);
  if (error < 0) return immediateFailure(error);
  auto reply = std::make_shared<Reply>();
  pending_.insert(id, reply);
  return {reply};
}

void VideoPlayer::throwIfFailed(const ReplyPtr& reply, const std::shared_ptr<MpvCore>& core,
                                const char* what) {
  if (reply->error >= 0) return;
  std::string message = what;
  message += ": ";
  message += core ? core->api().mpv_error_string(reply->error) : "the player is gone";
  throw VideoPlayerError(message);
}

void VideoPlayer::resetForOpen() {
  opening_ = true;
  awaitingStart_ = false;
  entryId_ = -1;
  loaded_ = false;
  firstPosition_.reset();
  advanced_ = false;
  cacheWait_ = false;
  position_ = 0;
  duration_ = 0;
  durationGrew_ = false;
}

QCoro::Task<> VideoPlayer::open(const QString& url, const QMap<QString, QString>& headers) {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  const auto core = core_;
  QPointer<VideoPlayer> self(this);

  QString userAgent = QStringLiteral("libmpv");
  auto fields = MpvNodeBuilder::array();
  for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
    const QString name = it.key().trimmed();
    if (!isHeaderName(name) || !isHeaderValue(it.value())) {
      qCWarning(lcPlayer) << "dropped a malformed HTTP request header";
      continue;
    }
    if (name.compare(QLatin1String("User-Agent"), Qt::CaseInsensitive) == 0) {
      userAgent = it.value();
    } else {
      fields.add(name + QStringLiteral(": ") + it.value());
    }
  }
  QByteArray agent = userAgent.toUtf8();
  char* agentText = agent.data();
  auto agentSet = setPropertyAsync("user-agent", MPV_FORMAT_STRING, &agentText);
  auto fieldsSet = setPropertyAsync("http-header-fields", MPV_FORMAT_NODE, fields.node());
  // A new file plays even when the player was paused before (pause outlives the file).
  int unpause = 0;
  auto unpaused = setPropertyAsync("pause", MPV_FORMAT_FLAG, &unpause);

  // From here on the old file's events no longer count.
  resetForOpen();
  Q_EMIT openRequested();
  auto load = MpvNodeBuilder::map();
  load.add(QStringLiteral("name"), QStringLiteral("loadfile"));
  load.add(QStringLiteral("url"), url);
  load.add(QStringLiteral("flags"), QStringLiteral("replace"));
  const quint64 loadId = nextReplyId_;
  auto loaded = command(load.node());
  if (!loaded.reply->done) loadReplyId_ = loadId;
  updateFlags();

  const ReplyPtr agentReply = co_await agentSet;
  const ReplyPtr fieldsReply = co_await fieldsSet;
  const ReplyPtr unpauseReply = co_await unpaused;
  const ReplyPtr loadReply = co_await loaded;
  if (!self) throw VideoPlayerError("the player was disposed");
  if (loadReply->error < 0) {
    opening_ = false;
    updateFlags();
  }
  throwIfFailed(agentReply, core, "user agent");
  throwIfFailed(fieldsReply, core, "request headers");
  throwIfFailed(loadReply, core, "open");
  throwIfFailed(unpauseReply, core, "play");
}

QCoro::Task<> VideoPlayer::stop() {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  const auto core = core_;
  opening_ = false;
  awaitingStart_ = false;
  entryId_ = -1;
  loaded_ = false;
  advanced_ = false;
  loadReplyId_ = 0;
  auto args = MpvNodeBuilder::array();
  args.add(QStringLiteral("stop"));
  auto stopped = command(args.node());
  updateFlags();
  const ReplyPtr reply = co_await stopped;
  throwIfFailed(reply, core, "stop");
}

QCoro::Task<> VideoPlayer::play() {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  const auto core = core_;
  int no = 0;
  auto request = setPropertyAsync("pause", MPV_FORMAT_FLAG, &no);
  const ReplyPtr reply = co_await request;
  throwIfFailed(reply, core, "play");
}

QCoro::Task<> VideoPlayer::pause() {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  const auto core = core_;
  int yes = 1;
  auto request = setPropertyAsync("pause", MPV_FORMAT_FLAG, &yes);
  const ReplyPtr reply = co_await request;
  throwIfFailed(reply, core, "pause");
}

QCoro::Task<> VideoPlayer::seek(double seconds) {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  const auto core = core_;
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  auto args = MpvNodeBuilder::array();
  args.add(QStringLiteral("seek")).add(QString::number(seconds, 'f', 3)).add(QStringLiteral("absolute"));
  auto request = command(args.node());
  const ReplyPtr reply = co_await request;
  throwIfFailed(reply, core, "seek");
}

QCoro::Task<> VideoPlayer::setVolume(double volume) {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  const auto core = core_;
  double value = std::isfinite(volume) ? std::clamp(volume, 0.0, 100.0) : 100.0;
  auto request = setPropertyAsync("volume", MPV_FORMAT_DOUBLE, &value);
  const ReplyPtr reply = co_await request;
  throwIfFailed(reply, core, "volume");
}

QCoro::Task<> VideoPlayer::setRate(double rate) {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  const auto core = core_;
  double value = std::isfinite(rate) && rate > 0 ? std::clamp(rate, 0.25, 4.0) : 1.0;
  auto request = setPropertyAsync("speed", MPV_FORMAT_DOUBLE, &value);
  const ReplyPtr reply = co_await request;
  throwIfFailed(reply, core, "rate");
}

QCoro::Task<bool> VideoPlayer::selectTrack(TrackKind kind, const QString& id) {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  // libmpv takes any id and reads back "no" for one it does not have.
  if (!tracks_.contains(kind, id)) co_return false;
  QByteArray value = id.toUtf8();
  char* text = value.data();
  auto request = setPropertyAsync(propertyName(kind), MPV_FORMAT_STRING, &text);
  const ReplyPtr reply = co_await request;
  co_return reply->error >= 0;
}

QCoro::Task<> VideoPlayer::setProperty(const QString& name, const QString& text) {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  const auto core = core_;
  const QByteArray key = name.toUtf8();
  QByteArray value = text.toUtf8();
  char* data = value.data();
  auto request = setPropertyAsync(key.constData(), MPV_FORMAT_STRING, &data);
  const ReplyPtr reply = co_await request;
  throwIfFailed(reply, core, key.constData());
}

QCoro::Task<std::optional<QString>> VideoPlayer::propertyText(const QString& name) {
  if (!core_) throw VideoPlayerError(failure_.toStdString());
  const QByteArray key = name.toUtf8();
  const quint64 id = nextReplyId_++;
  const int error =
      core_->api().mpv_get_property_async(core_->handle(), id, key.constData(), MPV_FORMAT_STRING);
  if (error < 0) co_return std::nullopt;
  auto reply = std::make_shared<Reply>();
  pending_.insert(id, reply);
  auto request = ReplyAwaiter{reply};
  const ReplyPtr done = co_await request;
  co_return done->error >= 0 ? done->text : std::nullopt;
}

}  // namespace torvane

#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include <QCoroTask>

#include "catalogue/channel.h"
#include "catalogue/movy.h"
#include "catalogue/sery.h"
#include "player/player_records.h"

class QWidget;

namespace torvane {

// Guide entries already known, by stream id.
using ShortEpgByStreamId = QHash<QString, QList<ShortEpgEntry>>;

// Fetches a channel's short guide by stream id. Failures end as an empty list.
using ShortEpgLoader = std::function<QCoro::Task<QList<ShortEpgEntry>>(QString streamId)>;

// Every episode of a series by season key, seasons in the order the caller gives them (the
// player sorts them numerically itself; keys that compare equal keep this order).
using EpisodePlaylist = QList<QPair<QString, QList<EpisodePlaylistEntry>>>;

// What the live player starts with. Opened by the live TV, catch-up, search and home screens.
struct LivePlayerRequest {
  Channel channel;  // the channel to start with
  QString server;   // stream server address as stored
  QString username;
  QString password;
  QList<Channel> channelList;  // the zap list
  int startIndex = 0;          // used when `channel` is not in `channelList`
  QString title;               // heading of the channel list panel; may be empty
  QString streamFormat;        // wanted live output format ("ts", "m3u8")
  ShortEpgByStreamId epgByStreamId;
  ShortEpgLoader epgLoader;  // may be empty
};

// What the movie player starts with. Pushed by the movie details screen.
struct MoviePlayerRequest {
  Movy movie;
  QString server;
  QString userName;
  QString password;
  QString containerExtension;  // "mp4" when the catalogue gave none
  bool resume = false;
};

// What the episode player starts with. Pushed by the series details screen.
struct EpisodePlayerRequest {
  Sery series;
  EpisodePlaylist playlist;
  QString seasonKey;
  QString episodeId;
  QString server;
  QString userName;
  QString password;
  bool resume = false;
};

// The full-screen players, made for screens in modules that cannot link them. The composition
// root implements it (tests pass a recording fake) and outlives every screen it is handed to.
// Each call makes a new screen, owned by whoever pushes it; none gives null. Route results: the
// live player pops with none, the movie and episode players with true when left by back or Esc.
class PlayerRoutes {
 public:
  virtual ~PlayerRoutes() = default;

  virtual QWidget* livePlayer(LivePlayerRequest request) = 0;
  virtual QWidget* moviePlayer(MoviePlayerRequest request) = 0;
  virtual QWidget* episodePlayer(EpisodePlayerRequest request) = 0;
};

}  // namespace torvane

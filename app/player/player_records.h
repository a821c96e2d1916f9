#pragma once

#include <QDateTime>
#include <QString>

namespace torvane {

// One programme of a channel's short guide (title already decoded; local times).
struct ShortEpgEntry {
  QString title;
  QDateTime start;
  QDateTime end;
  bool operator==(const ShortEpgEntry&) const = default;
};

// One episode handed to the episode player, in a map from season key to the season's entries.
struct EpisodePlaylistEntry {
  QString id;  // stream id on the server
  QString title;
  QString seasonKey;
  QString containerExtension;  // may be empty
  bool operator==(const EpisodePlaylistEntry&) const = default;
};

// Where a double tap lands on the movie and episode players' video.
enum class PlayerDoubleTapZone { backward, center, forward };

// The movie and episode players' seek badge: a new serial for every relative seek.
struct SeekBadgeState {
  int serial = 0;
  int offsetSeconds = 0;  // negative for a backward seek
  bool operator==(const SeekBadgeState&) const = default;
};

}  // namespace torvane

#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "player/player_records.h"
#include "player/player_routes.h"

namespace torvane {

// Season keys compare as base-10 integers; a key that is no integer counts as 0.
int compareSeasonKeys(const QString& a, const QString& b);

// The flat playing order: seasons by compareSeasonKeys (equal keys keep the playlist's order),
// each season's entries in their given order.
QList<EpisodePlaylistEntry> episodesInOrder(const EpisodePlaylist& playlist);

// The neighbours of the episode `currentId` in the playing order; none at the ends or when the
// id is not in the playlist. No wrap-around.
std::optional<EpisodePlaylistEntry> nextEpisode(const EpisodePlaylist& playlist, const QString& currentId);
std::optional<EpisodePlaylistEntry> previousEpisode(const EpisodePlaylist& playlist,
                                                    const QString& currentId);

// The entries of one season (empty when the playlist has no such key).
QList<EpisodePlaylistEntry> seasonEntries(const EpisodePlaylist& playlist, const QString& seasonKey);
// The season keys in playing order.
QStringList seasonKeysInOrder(const EpisodePlaylist& playlist);

struct StartEpisode {
  EpisodePlaylistEntry entry;
  QString panelSeason;
};

// The episode to start with: the wanted id in the given season, else anywhere (the panel then
// shows its season), else the given season's first, else the first of all; the placeholder
// {"", "Episode", "", "mp4"} for an empty playlist.
StartEpisode resolveStartEpisode(const EpisodePlaylist& playlist, const QString& seasonKey,
                                 const QString& episodeId);

// server/series/user/password/<id>.<extension> ("mp4" for an empty extension); empty when the
// server, the user name, the password or the id is missing. Holds the password: never log it.
QString episodeStreamUrl(const QString& server, const QString& userName, const QString& password,
                         const EpisodePlaylistEntry& entry);

// The episode preference keys.
QString seriesProgressKey(const QString& seriesId, const QString& episodeId);
QString seriesDurationKey(const QString& seriesId, const QString& episodeId);
QString seriesLastEpisodeKey(const QString& seriesId);
QString seriesLastSeasonKey(const QString& seriesId);
inline const QString kSeriesAutoPlayNextKey = QStringLiteral("series_auto_play_next");

}  // namespace torvane

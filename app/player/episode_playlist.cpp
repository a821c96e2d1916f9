/*
 * Flattens a playlist of seasons into one playing order and answers questions from it: which
 * episode comes next or before, and which one to start with. No state is kept; the order is worked
 * out anew from the playlist passed in on each call. The start episode's entry can go on to
 * episodeStreamUrl, which builds the address to play. The remaining functions build the preference
 * keys.
 */
#include "player/episode_playlist.h"

#include <algorithm>

#include "accounts/server_address.h"

namespace torvane {

namespace {

// Numeric comparison puts "2" before "10", which plain text order would not. A number too large
// for 64 bits fails to parse and counts as 0 as well.
qint64 seasonNumber(const QString& key) {
  bool ok = false;
  const qint64 value = key.toLongLong(&ok, 10);
  return ok ? value : 0;
}

QList<QPair<QString, QList<EpisodePlaylistEntry>>> sortedSeasons(const EpisodePlaylist& playlist) {
  auto seasons = playlist;
  // Works on a copy, so the caller's playlist keeps its order. The sort is stable because
  // different keys can compare equal, such as "0" and "Extras".
  std::stable_sort(seasons.begin(), seasons.end(),
                   [](const auto& a, const auto& b) { return compareSeasonKeys(a.first, b.first) < 0; });
  return seasons;
}

}  // namespace

int compareSeasonKeys(const QString& a, const QString& b) {
  const qint64 x = seasonNumber(a);
  const qint64 y = seasonNumber(b);
  // Compares instead of returning x - y, which could overflow for keys far apart.
  return x < y ? -1 : (x > y ? 1 : 0);
}

QList<EpisodePlaylistEntry> episodesInOrder(const EpisodePlaylist& playlist) {
  QList<EpisodePlaylistEntry> order;
  for (const auto& season : sortedSeasons(playlist)) order += season.second;
  return order;
}

QStringList seasonKeysInOrder(const EpisodePlaylist& playlist) {
  QStringList keys;
  for (const auto& season : sortedSeasons(playlist)) keys << season.first;
  return keys;
}

QList<EpisodePlaylistEntry> seasonEntries(const EpisodePlaylist& playlist, const QString& seasonKey) {
  for (const auto& season : playlist) {
    // Matches the exact text, not the number: "01" does not find season "1", although the two
    // compare equal in the sort. Of two seasons with the same key the first is taken.
    if (season.first == seasonKey) return season.second;
  }
  return {};
}

std::optional<EpisodePlaylistEntry> nextEpisode(const EpisodePlaylist& playlist, const QString& currentId) {
  const auto order = episodesInOrder(playlist);
  for (qsizetype i = 0; i < order.size(); ++i) {
    // The first match decides, so an id listed twice continues from its first place.
    if (order[i].id == currentId) return i + 1 < order.size() ? std::optional(order[i + 1]) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<EpisodePlaylistEntry> previousEpisode(const EpisodePlaylist& playlist,
                                                    const QString& currentId) {
  const auto order = episodesInOrder(playlist);
  for (qsizetype i = 0; i < order.size(); ++i) {
    if (order[i].id == currentId) return i > 0 ? std::optional(order[i - 1]) : std::nullopt;
  }
  return std::nullopt;
}

StartEpisode resolveStartEpisode(const EpisodePlaylist& playlist, const QString& seasonKey,
                                 const QString& episodeId) {
  const auto season = seasonEntries(playlist, seasonKey);
  for (const auto& entry : season) {
    if (entry.id == episodeId) return {entry, seasonKey};
  }
  const auto order = episodesInOrder(playlist);
  for (const auto& entry : order) {
    // The season shown comes from the entry itself, not from the key it was filed under in the
    // playlist.
    if (entry.id == episodeId) return {entry, entry.seasonKey};
  }
  if (!season.isEmpty()) return {season.front(), seasonKey};
  if (order.isEmpty()) {
    // The placeholder's empty id makes episodeStreamUrl return an empty address.
    return {EpisodePlaylistEntry{QString(), QStringLiteral("Episode"), QString(), QStringLiteral("mp4")},
            seasonKey};
  }
  return {order.front(), order.front().seasonKey};
}

QString episodeStreamUrl(const QString& server, const QString& userName, const QString& password,
                         const EpisodePlaylistEntry& entry) {
  if (entry.id.isEmpty()) return {};
  // An extension of blanks only counts as empty. With id "42", " mkv " gives "42.mkv" and "  "
  // gives "42.mp4".
  const QString extension = entry.containerExtension.trimmed().isEmpty() ? QStringLiteral("mp4")
                                                                         : entry.containerExtension.trimmed();
  return buildStreamUrl(normalizeServerUrl(server), StreamKind::series, userName.trimmed(),
                        password.trimmed(), entry.id + QLatin1Char('.') + extension);
}

QString seriesProgressKey(const QString& seriesId, const QString& episodeId) {
  // Series "7" and episode "42" give "series_progress_7_42". Values stored under a key are found
  // only by the same key, so a changed pattern leaves earlier ones unread.
  return QStringLiteral("series_progress_") + seriesId + QLatin1Char('_') + episodeId;
}

QString seriesDurationKey(const QString& seriesId, const QString& episodeId) {
  return QStringLiteral("series_duration_") + seriesId + QLatin1Char('_') + episodeId;
}

QString seriesLastEpisodeKey(const QString& seriesId) {
  return QStringLiteral("series_last_episode_") + seriesId;
}

QString seriesLastSeasonKey(const QString& seriesId) {
  return QStringLiteral("series_last_season_") + seriesId;
}

}  // namespace torvane

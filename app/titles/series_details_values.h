#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <array>
#include <optional>

#include "catalogue/sery.h"
#include "platform/json.h"
#include "player/player_records.h"
#include "titles/metadata_details.h"

namespace torvane {

// One episode as the page shows it. A changed episode is a new value.
struct SeriesEpisode {
  QString id;
  QString title;
  QString seasonKey;
  QString episodeNumber;
  QString containerExtension;
  QString duration;
  QString imageUrl;
  QString stillImageUrl;
  QString plot;
  QString airDate;
  bool operator==(const SeriesEpisode&) const = default;
};

struct SeriesSeason {
  QString name;    // may be empty
  QString number;  // the season key; never empty
  bool operator==(const SeriesSeason&) const = default;
};

// Episodes by season key, in the order of the answer's `episodes` object.
using EpisodesBySeason = QList<QPair<QString, QList<SeriesEpisode>>>;

// What the series page shows besides the row's flags.
struct SeriesDetailsValues {
  QString name;
  QString coverUrl;
  QString backdropUrl;
  QString plot;
  QString director;
  QString cast;
  QString releaseDate;
  QString genre;
  QString rating;
};

// A usable image address: non-empty and not "null" in any letter case.
bool isUsableImageUrl(const QString& url);

// The members of an episode object that the page reads, named in kEpisodeMemberNames' order.
enum class EpisodeMember { id, title, containerExtension, episodeNum, episode, movieImage, cover, streamIcon, info, count };
inline constexpr std::array<const char*, size_t(EpisodeMember::count)> kEpisodeMemberNames = {
    "id", "title", "container_extension", "episode_num", "episode", "movie_image", "cover", "stream_icon", "info"};
// Each member's value, null where the episode has none.
using EpisodeMembers = std::array<const Json*, size_t(EpisodeMember::count)>;
SeriesEpisode episodeFromMembers(const EpisodeMembers& members, const QString& seasonKey);
SeriesEpisode parseEpisode(const Json& episode, const QString& seasonKey);
// Every group of `episodes` (an object) in its order; groups left without episodes are dropped.
EpisodesBySeason parseSeasonEpisodes(const Json& groups);
// The seasons that have episodes: listed ones first by number, then unnamed ones for the other
// keys, in the order of sortSeasons.
QList<SeriesSeason> buildSeasons(const Json& seasonEntries, const EpisodesBySeason& episodes);
// The same from the entries of `seasons` already read, in their order, over episode groups (empty
// ones too) whose places are known: `places` maps each key to its group in `episodes`.
QList<SeriesSeason> buildSeasons(const QList<SeriesSeason>& listed, const EpisodesBySeason& episodes,
                                 const QHash<QString, qsizetype>& places);
// An entry of `seasons` from its `season_number`, `season` and `name` members (null when absent);
// empty when it has no number.
std::optional<SeriesSeason> listedSeason(const Json& number, const Json& season, const Json& name);
// By value when both numbers are whole numbers (equal values by text), else by text.
bool compareSeasonNumbers(const QString& a, const QString& b);
// Seasons in compareSeasonNumbers' order wherever that orders them consistently; one order for any
// order of the input in every case.
void sortSeasons(QList<SeriesSeason>& seasons);

// The provider's values of a get_series_info `info` map over the row's.
SeriesDetailsValues seriesInfoValues(const Json& info, const Sery& row);

// What the page takes from a get_series_info answer.
struct SeriesInfo {
  SeriesDetailsValues values;
  QList<SeriesSeason> seasons;
  EpisodesBySeason episodes;
};
// Reads a get_series_info body (`info`, `seasons` and `episodes`, each treated as empty when of
// another type); an empty optional when the body is not a JSON object. What parseJson and the
// functions above would give, read in one pass without a tree of the whole answer.
std::optional<SeriesInfo> readSeriesInfo(const QByteArray& body, const Sery& row);
// readSeriesInfo on a one-off worker of the global thread pool (a large answer takes long to
// read); resumes on the calling thread.
QCoro::Task<std::optional<SeriesInfo>> readSeriesInfoOffThread(QByteArray body, Sery row);
void applySeriesMetadata(SeriesDetailsValues& values, const MetadataDetails& details);

SeriesEpisode mergeEpisodeMetadata(SeriesEpisode episode, const Json& metadata, const QString& imageOrigin);
// The season's list with each episode found in the index merged.
QList<SeriesEpisode> applySeasonMetadata(const QList<SeriesEpisode>& episodes, const QMap<int, Json>& index,
                                         const QString& imageOrigin);

QList<SeriesEpisode> episodesOf(const EpisodesBySeason& episodes, const QString& seasonKey);
std::optional<SeriesEpisode> findEpisodeById(const EpisodesBySeason& episodes, const QString& id);
QList<QPair<QString, QList<EpisodePlaylistEntry>>> buildEpisodePlaylist(const EpisodesBySeason& episodes);

}  // namespace torvane

#pragma once

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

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

}  // namespace torvane

// Lists of them grow by moving their bytes: an answer may hold tens of thousands.
Q_DECLARE_TYPEINFO(torvane::SeriesEpisode, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(torvane::SeriesSeason, Q_RELOCATABLE_TYPE);

namespace torvane {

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

// What the page reads of an episode object: jsonText of each member (null where absent or null),
// those of `info` when it is an object, and the image members only where they are texts.
struct EpisodeFields {
  enum Image { infoMovieImage, infoCoverBig, infoCover, movieImage, cover, streamIcon, imageCount };
  std::optional<QString> id, title, containerExtension, episodeNum, episode;
  std::optional<QString> duration, plot, airDate;
  std::array<std::optional<QString>, imageCount> images;  // in the order they are tried

  // Where the text of a member of the episode (or, `ofInfo`, of its `info`) goes; none for the
  // members the page does not read and for `info` itself. `textOnly`: only a text counts.
  struct Slot {
    std::optional<QString>* text = nullptr;
    bool textOnly = false;
  };
  Slot slot(std::string_view key, bool ofInfo);
  // Forgets what an earlier `info` gave.
  void clearInfo();
};
SeriesEpisode episodeFromFields(EpisodeFields fields, const QString& seasonKey);
SeriesEpisode parseEpisode(const Json& episode, const QString& seasonKey);
// Every group of `episodes` (an object) in its order; groups left without episodes are dropped.
EpisodesBySeason parseSeasonEpisodes(const Json& groups);
// The seasons that have episodes: listed ones first by number, then unnamed ones for the other
// keys, in the order of sortSeasons.
QList<SeriesSeason> buildSeasons(const Json& seasonEntries, const EpisodesBySeason& episodes);
// Each key's group in an EpisodesBySeason, for answers of tens of thousands of groups: one flat
// table of places with their hashes, grown by doubling, whose keys are those of the groups.
class EpisodeGroupIndex {
 public:
  explicit EpisodeGroupIndex(const EpisodesBySeason& groups);
  // The place of the group of `key`, or -1.
  qsizetype find(QStringView key) const;
  // Indexes groups[place], whose key is not indexed yet.
  void add(qsizetype place);
  // Indexes groups[place] unless its key is indexed already: then the place of that key, else
  // `place`. One search where find and add take two, each a likely cache miss in a large table.
  qsizetype addOrFind(qsizetype place);
  // Room for `count` keys without growing (a hint: more still fit).
  void reserve(qsizetype count);

 private:
  // Small, so that more of the table stays in the cache.
  struct Slot {
    quint32 hash = 0;
    qint32 place = -1;
  };
  size_t slotOf(quint32 hash, QStringView key) const;
  void growTo(size_t size);

  const EpisodesBySeason& groups_;
  std::vector<Slot> slots_;
  qsizetype count_ = 0;
};
// The same from the entries of `seasons` already read, in their order, over episode groups (empty
// ones too) indexed by `places`.
QList<SeriesSeason> buildSeasons(const QList<SeriesSeason>& listed, const EpisodesBySeason& episodes,
                                 const EpisodeGroupIndex& places);
// An entry of `seasons` from jsonText of its `season_number`, `season` and `name` members (null
// when absent); empty when it has no number.
std::optional<SeriesSeason> listedSeason(const std::optional<QString>& number, const std::optional<QString>& season,
                                         const std::optional<QString>& name);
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

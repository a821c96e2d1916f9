#pragma once

#include <QCoroTask>
#include <QList>
#include <QHash>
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
// Each key's group in a list of group keys, for answers of tens of thousands of groups. While
// the keys are whole numbers in rising order, as answers mostly give them, they are all distinct
// and found by value; after that, in one flat table of places with their hashes, grown by doubling.
class EpisodeGroupIndex {
 public:
  explicit EpisodeGroupIndex(const QList<QString>& keys);
  // The place of the group of `key`, or -1.
  qsizetype find(QStringView key) const;
  // Indexes keys[place], which is not indexed yet.
  void add(qsizetype place);
  // Indexes keys[place] unless that key is indexed already: then the place of that key, else
  // `place`. Places are added in order, from 0.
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
  void insert(qsizetype place);

  const QList<QString>& keys_;
  // The keys' values while every key indexed is a whole number above the one before.
  std::optional<std::vector<qint64>> rising_ = std::vector<qint64>();
  std::vector<Slot> slots_;
  qsizetype count_ = 0;
};
// The same from the entries of `seasons` already read, in their order, over the keys of the
// episode groups (empty ones too, `hasEpisodes` telling which are not) indexed by `places`.
QList<SeriesSeason> buildSeasons(QList<SeriesSeason> listed, const QList<QString>& groupKeys,
                                 const std::vector<bool>& hasEpisodes, const EpisodeGroupIndex& places);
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

struct SeriesInfo;

// The episode groups of an answer that have episodes, in the answer's order. A group is decoded
// from the answer's text each time it is asked for: an answer may hold tens of thousands of
// seasons, of which the page shows one. A copy shares the text and may be read on another thread.
class EpisodeGroups {
 public:
  EpisodeGroups() = default;
  // Groups already decoded; those without episodes are dropped.
  explicit EpisodeGroups(const EpisodesBySeason& groups);

  qsizetype size() const { return keys_.size(); }
  bool isEmpty() const { return keys_.isEmpty(); }
  const QString& keyAt(qsizetype group) const { return keys_.at(group); }
  QList<SeriesEpisode> episodesAt(qsizetype group) const;
  // Empty for a key without a group.
  QList<SeriesEpisode> episodesOf(const QString& seasonKey) const;
  // The group of `seasonKey`, when there is one, holds `episodes` from now on.
  void replaceEpisodes(const QString& seasonKey, QList<SeriesEpisode> episodes);
  // Every group decoded.
  EpisodesBySeason decoded() const;

 private:
  friend std::optional<SeriesInfo> readSeriesInfo(const QByteArray& body, const Sery& row);
  // Where a group's list stands in text_; `size` < 0 when it is held in decoded_ instead.
  struct Source {
    qsizetype begin = 0;
    qsizetype size = -1;
  };

  QByteArray text_;
  QList<QString> keys_;
  std::vector<Source> sources_;
  QHash<qsizetype, QList<SeriesEpisode>> decoded_;
};

// What the page takes from a get_series_info answer.
struct SeriesInfo {
  SeriesDetailsValues values;
  QList<SeriesSeason> seasons;
  EpisodeGroups episodes;
};
// Reads a get_series_info body (`info`, `seasons` and `episodes`, each treated as empty when of
// another type); an empty optional when the body is not a JSON object. What parseJson and the
// functions above would give, read in one pass without a tree of the whole answer; the whole text
// is checked, and the episodes keep a share of `body`.
std::optional<SeriesInfo> readSeriesInfo(const QByteArray& body, const Sery& row);
// readSeriesInfo on a background worker (a large answer takes long to read); resumes on the
// calling thread.
QCoro::Task<std::optional<SeriesInfo>> readSeriesInfoOffThread(QByteArray body, Sery row);
void applySeriesMetadata(SeriesDetailsValues& values, const MetadataDetails& details);

SeriesEpisode mergeEpisodeMetadata(SeriesEpisode episode, const Json& metadata, const QString& imageOrigin);
// The season's list with each episode found in the index merged.
QList<SeriesEpisode> applySeasonMetadata(const QList<SeriesEpisode>& episodes, const QMap<int, Json>& index,
                                         const QString& imageOrigin);

// These decode every group they pass: for a large answer, call them off the UI thread.
std::optional<SeriesEpisode> findEpisodeById(const EpisodeGroups& episodes, const QString& id);
QList<QPair<QString, QList<EpisodePlaylistEntry>>> buildEpisodePlaylist(const EpisodeGroups& episodes);

}  // namespace torvane

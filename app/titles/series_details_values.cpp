#include "titles/series_details_values.h"

#include <QHash>
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <vector>

#include "titles/metadata_image_url.h"
#include "titles/movie_details_values.h"

namespace torvane {

namespace {

std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

const Json& objectOrEmpty(const Json& value) {
  static const Json empty = Json::object();
  return value.is_object() ? value : empty;
}

const Json& member(const Json& object, const char* key) {
  static const Json null;
  if (!object.is_object()) return null;
  const auto it = object.find(key);
  return it == object.end() ? null : *it;
}

QString firstNonEmpty(const Json& object, const char* first, const char* second) {
  const QString a = trimmedText(object, first);
  return a.isEmpty() ? trimmedText(object, second) : a;
}

}  // namespace

bool isUsableImageUrl(const QString& url) {
  const QString trimmed = url.trimmed();
  return !trimmed.isEmpty() && trimmed.compare(QStringLiteral("null"), Qt::CaseInsensitive) != 0;
}

SeriesEpisode episodeFromMembers(const EpisodeMembers& members, const QString& seasonKey) {
  static const Json null;
  const auto at = [&members](EpisodeMember name) -> const Json& {
    const Json* value = members[size_t(name)];
    return value ? *value : null;
  };
  const auto text = [&at](EpisodeMember name) { return jsonText(at(name)).value_or(QString()).trimmed(); };
  const Json& info = objectOrEmpty(at(EpisodeMember::info));
  SeriesEpisode e;
  e.seasonKey = seasonKey;
  const QString number = text(EpisodeMember::episodeNum);
  e.episodeNumber = number.isEmpty() ? text(EpisodeMember::episode) : number;
  e.id = text(EpisodeMember::id);
  const QString title = text(EpisodeMember::title);
  e.title = title.isEmpty() ? QStringLiteral("Episode ") + e.episodeNumber : title;
  const QString extension = text(EpisodeMember::containerExtension);
  e.containerExtension = extension.isEmpty() ? QStringLiteral("mp4") : extension;
  e.duration = trimmedText(info, "duration");
  e.plot = trimmedText(info, "plot");
  e.airDate = trimmedText(info, "air_date");
  const Json* candidates[] = {&member(info, "movie_image"),         &member(info, "cover_big"),
                              &member(info, "cover"),               &at(EpisodeMember::movieImage),
                              &at(EpisodeMember::cover),            &at(EpisodeMember::streamIcon)};
  for (const Json* value : candidates) {
    if (!value->is_string()) continue;  // values that are not texts are passed over
    const QString url = toQString(value->get_ref<const std::string&>()).trimmed();
    if (isUsableImageUrl(url)) {
      e.imageUrl = url;
      break;
    }
  }
  return e;
}

SeriesEpisode parseEpisode(const Json& episode, const QString& seasonKey) {
  EpisodeMembers members{};
  if (episode.is_object()) {
    for (size_t i = 0; i < members.size(); ++i) {
      const auto it = episode.find(kEpisodeMemberNames[i]);
      if (it != episode.end()) members[i] = &*it;
    }
  }
  return episodeFromMembers(members, seasonKey);
}

EpisodesBySeason parseSeasonEpisodes(const Json& groups) {
  EpisodesBySeason result;
  if (!groups.is_object()) return result;
  // Keys are unique here: the reader keeps the later list of a key given twice, in its place.
  for (auto it = groups.begin(); it != groups.end(); ++it) {
    if (!it.value().is_array()) continue;
    const QString key = toQString(it.key());
    QList<SeriesEpisode> episodes;
    for (const Json& element : it.value()) {
      if (!element.is_object()) continue;
      SeriesEpisode episode = parseEpisode(element, key);
      if (!episode.id.isEmpty()) episodes.push_back(std::move(episode));
    }
    if (!episodes.isEmpty()) result.push_back({key, std::move(episodes)});
  }
  return result;
}

bool compareSeasonNumbers(const QString& a, const QString& b) {
  const auto x = wholeNumber(a);
  const auto y = wholeNumber(b);
  if (x && y) return *x != *y ? *x < *y : a < b;  // "01" and "1": by text, whatever the answer's order
  return a < b;
}

void sortSeasons(QList<SeriesSeason>& seasons) {
  // compareSeasonNumbers is not transitive across the two kinds of number ("2" < "10" by value,
  // "10" < "1x" and "1x" < "2" by text), so one sort over both would give an order that depends
  // on the answer's. Each kind is sorted on its own, where the rule is a total order, and the two
  // runs are merged by the rule: wherever the rule orders the whole set consistently that is its
  // order, and otherwise still one order for every order of the answer. Numbers are read once.
  struct Whole {
    qint64 value;
    qsizetype at;
  };
  std::vector<Whole> whole;
  std::vector<qsizetype> other;
  for (qsizetype i = 0; i < seasons.size(); ++i) {
    if (const auto value = wholeNumber(seasons[i].number)) {
      whole.push_back({*value, i});
    } else {
      other.push_back(i);
    }
  }
  const auto text = [&seasons](qsizetype i) -> const QString& { return seasons.at(i).number; };
  std::sort(whole.begin(), whole.end(), [&](const Whole& a, const Whole& b) {
    return a.value != b.value ? a.value < b.value : text(a.at) < text(b.at);
  });
  std::sort(other.begin(), other.end(), [&](qsizetype a, qsizetype b) { return text(a) < text(b); });
  QList<SeriesSeason> sorted;
  sorted.reserve(seasons.size());
  size_t w = 0;
  size_t o = 0;
  while (w < whole.size() || o < other.size()) {
    // A number against another key: by text. The run that goes first on a tie is the numbers'.
    const bool takeOther = w == whole.size() || (o < other.size() && text(other[o]) < text(whole[w].at));
    sorted.push_back(std::move(seasons[takeOther ? other[o++] : whole[w++].at]));
  }
  seasons = std::move(sorted);
}

std::optional<SeriesSeason> listedSeason(const Json& number, const Json& season, const Json& name) {
  const auto text = [](const Json& value) { return jsonText(value).value_or(QString()).trimmed(); };
  QString key = text(number);
  if (key.isEmpty()) key = text(season);
  if (key.isEmpty()) return std::nullopt;
  return SeriesSeason{text(name), key};
}

QList<SeriesSeason> buildSeasons(const QList<SeriesSeason>& listed, const EpisodesBySeason& episodes,
                                 const QHash<QString, qsizetype>& places) {
  // Where each group's season stands in `seasons`, once it has one.
  std::vector<qsizetype> seasonOf(size_t(episodes.size()), -1);
  QList<SeriesSeason> seasons;
  for (const SeriesSeason& season : listed) {
    const qsizetype group = places.value(season.number, -1);
    if (group < 0 || episodes.at(group).second.isEmpty()) continue;
    qsizetype& at = seasonOf[size_t(group)];
    if (at >= 0) {
      seasons[at] = season;  // a later entry with the same number replaces it
    } else {
      at = seasons.size();
      seasons.push_back(season);
    }
  }
  for (qsizetype group = 0; group < episodes.size(); ++group) {
    const auto& [key, list] = episodes.at(group);
    if (key.isEmpty() || list.isEmpty() || seasonOf[size_t(group)] >= 0) continue;
    seasons.push_back({QString(), key});
  }
  sortSeasons(seasons);
  return seasons;
}

QList<SeriesSeason> buildSeasons(const Json& seasonEntries, const EpisodesBySeason& episodes) {
  QList<SeriesSeason> listed;
  if (seasonEntries.is_array()) {
    for (const Json& entry : seasonEntries) {
      if (!entry.is_object()) continue;
      if (auto season = listedSeason(member(entry, "season_number"), member(entry, "season"), member(entry, "name")))
        listed.push_back(std::move(*season));
    }
  }
  QHash<QString, qsizetype> places;
  places.reserve(episodes.size());
  for (qsizetype group = 0; group < episodes.size(); ++group) places.insert(episodes.at(group).first, group);
  return buildSeasons(listed, episodes, places);
}

SeriesDetailsValues seriesInfoValues(const Json& infoIn, const Sery& row) {
  const Json& info = objectOrEmpty(infoIn);
  SeriesDetailsValues v;
  const QString name = trimmedText(info, "name");
  v.name = name.isEmpty() ? row.name : name;
  const QString cover = trimmedText(info, "cover");
  v.coverUrl = cover.isEmpty() ? row.cover : cover;
  v.plot = trimmedText(info, "plot");
  v.director = trimmedText(info, "director");
  const Json& cast = member(info, "cast");
  v.cast = cast.is_null() ? trimmedText(info, "actors") : trimmedText(info, "cast");
  v.releaseDate = firstNonEmpty(info, "releaseDate", "releasedate");
  v.genre = trimmedText(info, "genre");
  const QString rating = trimmedText(info, "rating");
  v.rating = rating.isEmpty() ? row.rating : rating;
  return v;
}

void applySeriesMetadata(SeriesDetailsValues& values, const MetadataDetails& details) {
  if (const QString title = details.title(); !title.isEmpty()) values.name = title;
  if (const auto poster = details.posterUrl()) values.coverUrl = *poster;
  if (const auto backdrop = details.backdropUrl()) values.backdropUrl = *backdrop;
  if (const QString overview = details.overview(); !overview.isEmpty()) values.plot = overview;
  if (const QString date = details.releaseDate(); !date.isEmpty()) values.releaseDate = date;
  if (const QString genres = details.genreNames(); !genres.isEmpty()) values.genre = genres;
  if (const auto rating = details.rating(); rating && *rating > 0)
    values.rating = QString::number(*rating, 'f', 1);
}

SeriesEpisode mergeEpisodeMetadata(SeriesEpisode episode, const Json& metadata, const QString& imageOrigin) {
  const Json& name = member(metadata, "name");
  if (name.is_string() && !name.get<std::string>().empty())
    episode.title = toQString(name.get<std::string>());
  const Json& runtime = member(metadata, "runtime");
  if (runtime.is_number()) episode.duration = jsonText(runtime).value_or(QString()) + QStringLiteral(" min");
  if (const auto still = metadataImageUrl(member(metadata, "still_path"), u"w500", imageOrigin))
    episode.stillImageUrl = *still;
  const Json& overview = member(metadata, "overview");
  if (overview.is_string() && !overview.get<std::string>().empty())
    episode.plot = toQString(overview.get<std::string>());
  const Json& airDate = member(metadata, "air_date");
  if (!airDate.is_null()) episode.airDate = jsonText(airDate).value_or(episode.airDate);
  return episode;
}

QList<SeriesEpisode> applySeasonMetadata(const QList<SeriesEpisode>& episodes, const QMap<int, Json>& index,
                                         const QString& imageOrigin) {
  QList<SeriesEpisode> merged;
  merged.reserve(episodes.size());
  for (const SeriesEpisode& episode : episodes) {
    const auto number = wholeNumber(episode.episodeNumber);
    if (number && *number >= INT_MIN && *number <= INT_MAX && index.contains(int(*number))) {
      merged.push_back(mergeEpisodeMetadata(episode, index.value(int(*number)), imageOrigin));
    } else {
      merged.push_back(episode);
    }
  }
  return merged;
}

QList<SeriesEpisode> episodesOf(const EpisodesBySeason& episodes, const QString& seasonKey) {
  for (const auto& [key, list] : episodes)
    if (key == seasonKey) return list;
  return {};
}

std::optional<SeriesEpisode> findEpisodeById(const EpisodesBySeason& episodes, const QString& id) {
  for (const auto& [key, list] : episodes) {
    for (const SeriesEpisode& episode : list)
      if (episode.id == id) return episode;
  }
  return std::nullopt;
}

QList<QPair<QString, QList<EpisodePlaylistEntry>>> buildEpisodePlaylist(const EpisodesBySeason& episodes) {
  QList<QPair<QString, QList<EpisodePlaylistEntry>>> playlist;
  for (const auto& [key, list] : episodes) {
    QList<EpisodePlaylistEntry> entries;
    for (const SeriesEpisode& e : list) entries.push_back({e.id, e.title, e.seasonKey, e.containerExtension});
    playlist.push_back({key, entries});
  }
  return playlist;
}

}  // namespace torvane

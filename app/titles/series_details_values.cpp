/*
 * Turns a provider's series answer into episodes, ordered seasons and header values, then overlays
 * metadata from a second source. Episodes go through EpisodeFields, which collects raw texts by
 * key, and episodeFromFields, which applies the fallbacks. Seasons are built from the listed
 * entries matched to the episode groups through EpisodeGroupIndex, then sorted by sortSeasons. The
 * provider's values come first and the metadata functions replace them field by field, so whatever
 * the metadata lacks keeps its earlier value.
 */
#include "titles/series_details_values.h"

#include <QHashFunctions>
#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <vector>

#include "titles/metadata_image_url.h"
#include "titles/movie_details_values.h"

namespace torvane {

namespace {

// Parses base 10 and tolerates a sign and surrounding spaces, so "01" gives 1. Empty text, "1x"
// and values beyond 64 bits give nullopt.
std::optional<qint64> wholeNumber(const QString& text) {
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Returns a reference to the argument or to a static empty object, so the argument must outlive
// the result; a temporary passed here would dangle.
const Json& objectOrEmpty(const Json& value) {
  static const Json empty = Json::object();
  return value.is_object() ? value : empty;
}

// A non-object or an absent key gives a static null instead of an exception, so lookups can be
// chained, as with the "info" object of an episode. The result refers into the object and lives no
// longer than it.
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

// Some answers carry the word null as text, so " NULL " is refused like blank text. The URL's
// syntax is not checked.
bool isUsableImageUrl(const QString& url) {
  const QString trimmed = url.trimmed();
  return !trimmed.isEmpty() && trimmed.compare(QStringLiteral("null"), Qt::CaseInsensitive) != 0;
}

// The fields are taken by value because their texts are moved out. The number must be settled
// before the title, whose fallback uses it: number 5 with a blank title becomes "Episode 5".
SeriesEpisode episodeFromFields(EpisodeFields fields, const QString& seasonKey) {
  const auto text = [](std::optional<QString>& value) { return std::move(value).value_or(QString()).trimmed(); };
  SeriesEpisode e;
  e.seasonKey = seasonKey;
  const QString number = text(fields.episodeNum);
  e.episodeNumber = number.isEmpty() ? text(fields.episode) : number;
  e.id = text(fields.id);
  const QString title = text(fields.title);
  e.title = title.isEmpty() ? QStringLiteral("Episode ") + e.episodeNumber : title;
  const QString extension = text(fields.containerExtension);
  e.containerExtension = extension.isEmpty() ? QStringLiteral("mp4") : extension;
  e.duration = text(fields.duration);
  e.plot = text(fields.plot);
  e.airDate = text(fields.airDate);
  // The array order is the order of preference: the first usable image wins, and blank or "null"
  // entries are passed over.
  for (std::optional<QString>& image : fields.images) {
    if (!image) continue;
    const QString url = text(image);
    if (isUsableImageUrl(url)) {
      e.imageUrl = url;
      break;
    }
  }
  return e;
}

// Maps a key to the field that stores it, as a pointer into this object that is valid only while
// the object stays in place. The same key can mean two fields: "cover" inside the info object and
// "cover" on the episode go to separate image slots, so that episodeFromFields can rank them. An
// unknown key gives a slot without a text pointer, which callers must check.
EpisodeFields::Slot EpisodeFields::slot(std::string_view key, bool ofInfo) {
  if (ofInfo) {
    if (key == "duration") return {&duration};
    if (key == "plot") return {&plot};
    if (key == "air_date") return {&airDate};
    if (key == "movie_image") return {&images[infoMovieImage], true};
    if (key == "cover_big") return {&images[infoCoverBig], true};
    if (key == "cover") return {&images[infoCover], true};
    return {};
  }
  if (key == "id") return {&id};
  if (key == "title") return {&title};
  if (key == "container_extension") return {&containerExtension};
  if (key == "episode_num") return {&episodeNum};
  if (key == "episode") return {&episode};
  if (key == "movie_image") return {&images[movieImage], true};
  if (key == "cover") return {&images[cover], true};
  if (key == "stream_icon") return {&images[streamIcon], true};
  return {};
}

// Resets exactly the fields that slot() hands out for info keys, leaving the episode's own. A new
// info key has to be added in both places.
void EpisodeFields::clearInfo() {
  for (std::optional<QString>* text : {&duration, &plot, &airDate, &images[infoMovieImage], &images[infoCoverBig],
                                       &images[infoCover]})
    text->reset();
}

SeriesEpisode parseEpisode(const Json& episode, const QString& seasonKey) {
  EpisodeFields f;
  // Walks the object once and asks slot() about each key, rather than looking up each known key.
  // The two levels fill separate fields, so the order of the two reads does not affect the result.
  const auto read = [&f](const Json& object, bool ofInfo) {
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it) {
      const EpisodeFields::Slot slot = f.slot(it.key(), ofInfo);
      if (!slot.text) continue;
      // Image slots accept JSON strings only; a number or null there leaves the slot unset and the
      // next image gets its chance.
      if (!slot.textOnly) {
        *slot.text = jsonText(it.value());
      } else if (it.value().is_string()) {
        *slot.text = toQString(it.value().get_ref<const std::string&>());
      }
    }
  };
  read(episode, false);
  read(member(episode, "info"), true);
  return episodeFromFields(std::move(f), seasonKey);
}

// Keeps the order of the groups. Elements that are not objects and episodes without an id are
// dropped, then groups left empty, so each list in the result holds at least one episode.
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

// Compares by value only when both texts are whole numbers, so "9" comes before "10"; otherwise
// text decides, so "10" comes before "9a".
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
  // Reads through at(), which, unlike the non-const operator[], does not detach the list.
  const auto text = [&seasons](qsizetype i) -> const QString& { return seasons.at(i).number; };
  const auto byValue = [&](const Whole& a, const Whole& b) {
    return a.value != b.value ? a.value < b.value : text(a.at) < text(b.at);
  };
  const auto byText = [&](qsizetype a, qsizetype b) { return text(a) < text(b); };
  // Answers mostly list their seasons in order already: checking costs one pass, sorting more.
  const bool wholeSorted = std::is_sorted(whole.begin(), whole.end(), byValue);
  const bool otherSorted = std::is_sorted(other.begin(), other.end(), byText);
  // Being sorted is enough only when one kind is present. With both, the list may still interleave
  // them differently from the merge below, so it has to run.
  if ((wholeSorted && other.empty()) || (otherSorted && whole.empty())) return;
  if (!wholeSorted) std::sort(whole.begin(), whole.end(), byValue);
  if (!otherSorted) std::sort(other.begin(), other.end(), byText);
  QList<SeriesSeason> sorted;
  sorted.reserve(seasons.size());
  size_t w = 0;
  size_t o = 0;
  // With numbers 2 and 10 and the other key "1x", the merge compares "1x" with "2" by text, takes
  // "1x" first and then appends 2 and 10.
  while (w < whole.size() || o < other.size()) {
    // A number against another key: by text. The run that goes first on a tie is the numbers'.
    const bool takeOther = w == whole.size() || (o < other.size() && text(other[o]) < text(whole[w].at));
    // Each index occurs in exactly one run, so each season is moved out once.
    sorted.push_back(std::move(seasons[takeOther ? other[o++] : whole[w++].at]));
  }
  seasons = std::move(sorted);
}

// The first number text wins unless blank, then the second is tried. Without either there is no
// season, as nothing could tie it to its episodes; a blank name is accepted.
std::optional<SeriesSeason> listedSeason(const std::optional<QString>& number, const std::optional<QString>& season,
                                         const std::optional<QString>& name) {
  const auto text = [](const std::optional<QString>& value) { return value.value_or(QString()).trimmed(); };
  QString key = text(number);
  if (key.isEmpty()) key = text(season);
  if (key.isEmpty()) return std::nullopt;
  return SeriesSeason{text(name), key};
}

// The index stores positions in keys_ and compares against the text found there, so a key must not
// change once its place has been added.
EpisodeGroupIndex::EpisodeGroupIndex(const QList<QString>& keys) : keys_(keys) {}

namespace {

// The global seed can differ between runs of the program, so these hashes are useful only in
// memory.
quint32 keyHash(QStringView key) {
  return quint32(qHash(key, QHashSeed::globalSeed()));
}

// The value of a key written as a whole number the one way (digits, no leading zero), or -1.
qint64 plainNumber(QStringView key) {
  // Eighteen digits stay below the 64-bit limit, so the loop cannot overflow. "0" is accepted but
  // "01" is not: two texts with the same value would otherwise be taken for one key.
  if (key.isEmpty() || key.size() > 18 || (key.size() > 1 && key.front() == u'0')) return -1;
  qint64 value = 0;
  for (const QChar c : key) {
    if (c < u'0' || c > u'9') return -1;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

}  // namespace

// Linear probing: returns the slot holding the key, or the empty slot where it belongs. The mask
// needs a power-of-two table, and the loop ends only if a slot is free. With 16 slots, hash 31
// starts at slot 15 and wraps to 0. Comparing hashes first spares most text comparisons.
size_t EpisodeGroupIndex::slotOf(quint32 hash, QStringView key) const {
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.place < 0 || (slot.hash == hash && keys_.at(slot.place) == key)) return i;
  }
}

qsizetype EpisodeGroupIndex::find(QStringView key) const {
  if (rising_) {
    // Each key indexed is a plain number: no other text equals one of them.
    const qint64 value = plainNumber(key);
    // In this mode a key's position in rising_ is its place. With "1", "2", "5" indexed, "5" gives
    // 2, while "3" and "05" give -1.
    const auto it = std::lower_bound(rising_->begin(), rising_->end(), value);
    return value < 0 || it == rising_->end() || *it != value ? -1 : qsizetype(it - rising_->begin());
  }
  // Without slots the mask in slotOf would be meaningless, so an empty table answers here.
  if (slots_.empty()) return -1;
  return slots_[slotOf(keyHash(key), key)].place;
}

// The size must be a power of two larger than the number of keys held. After the swap slots_ is
// the new, empty table; entries are placed again from their stored hashes, without hashing the
// texts anew.
void EpisodeGroupIndex::growTo(size_t size) {
  std::vector<Slot> old(size);
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.place >= 0) slots_[slotOf(slot.hash, keys_.at(slot.place))] = slot;
}

// While the keys are still rising, only their vector gets room. Otherwise the table doubles until
// it has two slots per key, so 20 keys need 64 slots; it does not shrink.
void EpisodeGroupIndex::reserve(qsizetype count) {
  if (rising_) {
    rising_->reserve(size_t(std::max<qsizetype>(count, 0)));
    return;
  }
  size_t size = 16;
  while (size < size_t(std::max<qsizetype>(count, 0)) * 2) size *= 2;
  if (size > slots_.size()) growTo(size);
}

// For a key already indexed, the earlier place stays.
void EpisodeGroupIndex::add(qsizetype place) {
  addOrFind(place);
}

// The key must not be in the table yet: a second insert would overwrite its place and count it
// twice.
void EpisodeGroupIndex::insert(qsizetype place) {
  // Kept at most half full, so a search ends at an empty slot soon.
  if (size_t(count_ + 1) * 2 > slots_.size()) growTo(std::max<size_t>(16, slots_.size() * 2));
  const QString& key = keys_.at(place);
  const quint32 hash = keyHash(key);
  slots_[slotOf(hash, key)] = {hash, qint32(place)};
  ++count_;
}

// Returns the place that already holds this key, or the given place after indexing it. Keys start
// as a sorted vector while they are plain numbers in strictly rising order, which needs no
// hashing. In that phase places must arrive as 0, 1, 2 and so on, since only the position is kept.
qsizetype EpisodeGroupIndex::addOrFind(qsizetype place) {
  // Table slots store the place in 32 bits.
  if (place > std::numeric_limits<qint32>::max()) throw std::length_error("too many episode groups");
  const QString& key = keys_.at(place);
  if (rising_) {
    const qint64 value = plainNumber(key);
    // Strictly greater, so a repeated key ends the run. For "1", "2", "2" the third call moves
    // places 0 and 1 into the table, finds "2" there and returns 1.
    if (value >= 0 && (rising_->empty() || value > rising_->back())) {
      rising_->push_back(value);
      return place;
    }
    // The run ends: every key so far goes into the table, each distinct.
    const qsizetype indexed = qsizetype(rising_->size());
    // The capacity is read before the vector goes, so that room reserved earlier carries over to
    // the table. The reset must come before reserve(), which would otherwise enlarge the vector
    // again.
    const qsizetype wanted = qsizetype(rising_->capacity());
    rising_.reset();
    reserve(std::max(wanted, indexed + 1));
    for (qsizetype earlier = 0; earlier < indexed; ++earlier) insert(earlier);
  }
  if (slots_.empty()) growTo(16);
  const quint32 hash = keyHash(key);
  const size_t at = slotOf(hash, key);
  if (slots_[at].place >= 0) return slots_[at].place;
  // insert() looks for the slot again, because growing the table would make the position found
  // above stale.
  insert(place);
  return place;
}

// Keeps only seasons whose group has episodes, whether listed or not. hasEpisodes must run
// parallel to groupKeys, and places must index those same keys, because the places it finds are
// used as positions in both.
QList<SeriesSeason> buildSeasons(QList<SeriesSeason> listed, const QList<QString>& groupKeys,
                                 const std::vector<bool>& hasEpisodes, const EpisodeGroupIndex& places) {
  // Where each group's season stands in `seasons`, once it has one.
  std::vector<qsizetype> seasonOf(size_t(groupKeys.size()), -1);
  QList<SeriesSeason> seasons;
  seasons.reserve(groupKeys.size());  // a season a group at most
  for (qsizetype entry = 0; entry < listed.size(); ++entry) {
    SeriesSeason& season = listed[entry];
    // Answers mostly list their seasons in the order of their groups: that group is read first,
    // next to the one before, where a lookup in the index would miss the cache.
    const bool inPlace = entry < groupKeys.size() && groupKeys.at(entry) == season.number;
    const qsizetype group = inPlace ? entry : places.find(season.number);
    if (group < 0 || !hasEpisodes[size_t(group)]) continue;
    // A reference, so that setting it below records where this group's season stands; the position
    // is taken before the push, when the size is the new element's index.
    qsizetype& at = seasonOf[size_t(group)];
    if (at >= 0) {
      seasons[at] = std::move(season);  // a later entry with the same number replaces it
    } else {
      at = seasons.size();
      seasons.push_back(std::move(season));
    }
  }
  // Groups that no listed entry claimed get a season with an empty name, numbered by their key.
  for (qsizetype group = 0; group < groupKeys.size(); ++group) {
    const QString& key = groupKeys.at(group);
    if (key.isEmpty() || !hasEpisodes[size_t(group)] || seasonOf[size_t(group)] >= 0) continue;
    seasons.push_back({QString(), key});
  }
  sortSeasons(seasons);
  return seasons;
}

// Adapts parsed JSON to the overload above: entries without a usable number are dropped, and a
// value that is not an array leaves the seasons to come from the episode groups alone.
QList<SeriesSeason> buildSeasons(const Json& seasonEntries, const EpisodesBySeason& episodes) {
  QList<SeriesSeason> listed;
  if (seasonEntries.is_array()) {
    for (const Json& entry : seasonEntries) {
      if (!entry.is_object()) continue;
      if (auto season = listedSeason(jsonText(member(entry, "season_number")), jsonText(member(entry, "season")),
                                     jsonText(member(entry, "name"))))
        listed.push_back(std::move(*season));
    }
  }
  QList<QString> keys;
  std::vector<bool> hasEpisodes;
  for (const auto& [key, list] : episodes) {
    keys.push_back(key);
    hasEpisodes.push_back(!list.isEmpty());
  }
  // The keys are complete before the index is built, and they are added in order from 0, as its
  // rising phase requires.
  EpisodeGroupIndex places(keys);
  for (qsizetype group = 0; group < keys.size(); ++group) places.add(group);
  return buildSeasons(std::move(listed), keys, hasEpisodes, places);
}

// Only name, cover and rating fall back to the catalogue row; the other texts stay empty when the
// answer has none. An answer that is not an object therefore still gives a usable header.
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
  // "actors" is used only when "cast" is absent or null; a blank "cast" stays blank.
  v.cast = cast.is_null() ? trimmedText(info, "actors") : trimmedText(info, "cast");
  v.releaseDate = firstNonEmpty(info, "releaseDate", "releasedate");
  v.genre = trimmedText(info, "genre");
  const QString rating = trimmedText(info, "rating");
  v.rating = rating.isEmpty() ? row.rating : rating;
  return v;
}

// Meant to run on values already filled from the provider: each one is replaced only if the
// metadata has something to put there. A rating of 0 counts as none, and 8 is written as "8.0".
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

// Works on its own copy of the episode and decides field by field, so a partial answer changes
// only what it contains.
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
  // A value that yields no text keeps the date the episode had.
  if (!airDate.is_null()) episode.airDate = jsonText(airDate).value_or(episode.airDate);
  return episode;
}

QList<SeriesEpisode> applySeasonMetadata(const QList<SeriesEpisode>& episodes, const QMap<int, Json>& index,
                                         const QString& imageOrigin) {
  QList<SeriesEpisode> merged;
  merged.reserve(episodes.size());
  for (const SeriesEpisode& episode : episodes) {
    const auto number = wholeNumber(episode.episodeNumber);
    // The range is checked before the cast: 4294967297 would otherwise typically wrap to 1 and
    // pick up the first episode's metadata. "01" matches entry 1, and episodes without a match are
    // copied unchanged, so length and order are kept.
    if (number && *number >= INT_MIN && *number <= INT_MAX && index.contains(int(*number))) {
      merged.push_back(mergeEpisodeMetadata(episode, index.value(int(*number)), imageOrigin));
    } else {
      merged.push_back(episode);
    }
  }
  return merged;
}

// Searches the groups in order and returns a copy of the first match, which does not depend on the
// groups afterwards.
std::optional<SeriesEpisode> findEpisodeById(const EpisodeGroups& episodes, const QString& id) {
  for (qsizetype group = 0; group < episodes.size(); ++group) {
    for (const SeriesEpisode& episode : episodes.episodesAt(group))
      if (episode.id == id) return episode;
  }
  return std::nullopt;
}

// Groups and episodes keep their order, and an empty group still gets its entry, so positions in
// the playlist match those in the groups.
QList<QPair<QString, QList<EpisodePlaylistEntry>>> buildEpisodePlaylist(const EpisodeGroups& episodes) {
  QList<QPair<QString, QList<EpisodePlaylistEntry>>> playlist;
  playlist.reserve(episodes.size());
  for (qsizetype group = 0; group < episodes.size(); ++group) {
    QList<EpisodePlaylistEntry> entries;
    for (const SeriesEpisode& e : episodes.episodesAt(group))
      entries.push_back({e.id, e.title, e.seasonKey, e.containerExtension});
    playlist.push_back({episodes.keyAt(group), entries});
  }
  return playlist;
}

}  // namespace torvane

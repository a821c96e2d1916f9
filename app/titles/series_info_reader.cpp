// A get_series_info answer read in one pass: `seasons` and `episodes` are streamed into the page's
// values, reading from each entry and episode only the members the page uses, so an answer of
// tens of thousands of seasons reads in linear time and without a tree of the whole answer.
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <memory>

#include "platform/async.h"
#include "platform/json_stream.h"
#include "titles/series_details_values.h"

namespace torvane {
namespace {

namespace ondemand = simdjson::ondemand;

// jsonText of a member into `text`; an image member only when it is a text.
bool readText(ondemand::value value, std::optional<QString>& text) {
  ondemand::json_type type;
  return readJsonText(value, text, type);
}

bool readImage(ondemand::value value, std::optional<QString>& text) {
  ondemand::json_type type;
  if (!readJsonText(value, text, type)) return false;
  if (type != ondemand::json_type::string) text.reset();
  return true;
}

bool readListedSeasons(ondemand::value value, QList<SeriesSeason>& listed) {
  listed.clear();
  return forEachJsonElement(value, [&](ondemand::value entry) {
    std::optional<QString> number, season, name;
    bool isObject = false;
    const bool read = forEachJsonMember(entry, isObject, [&](std::string_view key, ondemand::value member) {
      if (key == "season_number") return readText(member, number);
      if (key == "season") return readText(member, season);
      if (key == "name") return readText(member, name);
      return skipJsonValue(member);
    });
    if (!read) return false;
    if (!isObject) return true;
    if (auto listedOne = listedSeason(number, season, name)) listed.push_back(std::move(*listedOne));
    return true;
  });
}

// The members of an episode (or, `ofInfo`, of its `info`) that the page reads; a later `info`
// replaces an earlier one whole.
bool readEpisodeMembers(ondemand::value value, EpisodeFields& f, bool ofInfo, bool& isObject) {
  return forEachJsonMember(value, isObject, [&f, ofInfo](std::string_view key, ondemand::value member) {
    if (!ofInfo && key == "info") {
      f.clearInfo();
      bool infoIsObject = false;
      return readEpisodeMembers(member, f, true, infoIsObject);
    }
    const EpisodeFields::Slot slot = f.slot(key, ofInfo);
    if (!slot.text) return skipJsonValue(member);
    return slot.textOnly ? readImage(member, *slot.text) : readText(member, *slot.text);
  });
}

// The episodes of one group's list, as the page shows them; other values are only checked.
bool readEpisodeList(ondemand::value list, const QString& key, QList<SeriesEpisode>& episodes) {
  return forEachJsonElement(list, [&](ondemand::value element) {
    EpisodeFields fields;
    bool isEpisode = false;
    if (!readEpisodeMembers(element, fields, false, isEpisode)) return false;
    if (!isEpisode) return true;
    SeriesEpisode episode = episodeFromFields(std::move(fields), key);
    if (!episode.id.isEmpty()) episodes.push_back(std::move(episode));
    return true;
  });
}

// Whether text has more than the spaces QString::trimmed takes away.
bool hasTextBesideSpaces(std::string_view utf8) {
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80 && byte != ' ' && (byte < '\t' || byte > '\r')) return true;
  }
  return !QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).trimmed().isEmpty();
}

// Whether an id member gives an episode an id (jsonText of it, trimmed, is not empty).
bool readIdPresence(ondemand::value value, bool& present) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  if (type == ondemand::json_type::string) {
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) return false;
    present = hasTextBesideSpaces(text);
    return true;
  }
  present = type != ondemand::json_type::null;
  return skipJsonValue(value);
}

// Checks one group's list as readEpisodeList reads it, telling whether it gives an episode,
// without making any.
bool checkEpisodeList(ondemand::value list, bool& hasEpisode) {
  return forEachJsonElement(list, [&](ondemand::value element) {
    bool idPresent = false;  // as the last id member says
    bool isObject = false;
    const bool read = forEachJsonMember(element, isObject, [&](std::string_view key, ondemand::value member) {
      return key == "id" ? readIdPresence(member, idPresent) : skipJsonValue(member);
    });
    if (read && isObject && idPresent) hasEpisode = true;
    return read;
  });
}

// The groups of `episodes` in their order, empty ones too (a key given twice keeps its first place
// and its last list): their keys, where each list stands in the stream's text, whether it gives
// episodes, and each key's place.
struct GroupsRead {
  QList<QString> keys;
  std::vector<qsizetype> begins;
  std::vector<qsizetype> sizes;
  std::vector<bool> hasEpisodes;
  std::optional<EpisodeGroupIndex> places;
};

// `listed`: the entries of `seasons` read before, whose numbers are mostly the keys in their order:
// a key equal to its entry's number shares its text.
bool readEpisodeGroups(JsonStream& stream, ondemand::value value, GroupsRead& groups,
                       const QList<SeriesSeason>& listed) {
  const qsizetype expected = listed.size();
  groups.places.reset();
  groups.keys.clear();
  groups.begins.clear();
  groups.sizes.clear();
  groups.hasEpisodes.clear();
  groups.places.emplace(groups.keys);
  groups.places->reserve(expected);
  groups.keys.reserve(expected);
  groups.begins.reserve(size_t(expected));
  groups.sizes.reserve(size_t(expected));
  groups.hasEpisodes.reserve(size_t(expected));
  bool isObject = false;
  return forEachJsonMember(value, isObject, [&](std::string_view keyText, ondemand::value list) {
    const char* begin = list.raw_json_token().data();
    bool hasEpisode = false;
    if (!checkEpisodeList(list, hasEpisode)) return false;
    qsizetype at = 0;
    qsizetype size = 0;
    if (hasEpisode) {
      // The list ends where the next member or the object's end starts.
      const char* end = nullptr;
      if (list.current_location().get(end) != simdjson::SUCCESS) return false;
      at = stream.offsetOf(begin);
      size = qsizetype(end - begin);
    }
    const qsizetype next = groups.keys.size();
    const QUtf8StringView utf8(keyText.data(), qsizetype(keyText.size()));
    if (next < listed.size() && QAnyStringView::equal(listed.at(next).number, utf8)) {
      groups.keys.push_back(listed.at(next).number);
    } else {
      groups.keys.push_back(utf8.toString());
    }
    const qsizetype last = groups.keys.size() - 1;
    if (const qsizetype place = groups.places->addOrFind(last); place != last) {
      groups.keys.removeLast();
      groups.begins[size_t(place)] = at;
      groups.sizes[size_t(place)] = size;
      groups.hasEpisodes[size_t(place)] = hasEpisode;
      return true;
    }
    groups.begins.push_back(at);
    groups.sizes.push_back(size);
    groups.hasEpisodes.push_back(hasEpisode);
    return true;
  });
}

}  // namespace

std::optional<SeriesInfo> readSeriesInfo(const QByteArray& body, const Sery& row) {
  try {
    JsonStream stream(body);
    std::optional<ondemand::object> root = stream.rootObject();
    if (!root) return std::nullopt;
    // A member given twice: its last value counts.
    Json info;
    QList<SeriesSeason> listed;
    GroupsRead groups;
    for (auto field : *root) {
      std::string_view key;
      ondemand::value value;
      if (field.unescaped_key().get(key) != simdjson::SUCCESS ||
          field.value().get(value) != simdjson::SUCCESS)
        return std::nullopt;
      bool read = false;
      if (key == "seasons") {
        read = readListedSeasons(value, listed);
      } else if (key == "episodes") {
        // Answers list their seasons first, mostly one a group: the index is made that large.
        read = readEpisodeGroups(stream, value, groups, listed);
      } else if (key == "info") {
        read = readJsonValue(value, info);
      } else {
        read = skipJsonValue(value);
      }
      if (!read) return std::nullopt;
    }
    if (!stream.finished()) return std::nullopt;
    SeriesInfo result;
    result.values = seriesInfoValues(info, row);
    if (!groups.places) groups.places.emplace(groups.keys);
    result.seasons = buildSeasons(std::move(listed), groups.keys, groups.hasEpisodes, *groups.places);
    EpisodeGroups& episodes = result.episodes;
    episodes.text_ = body;
    for (qsizetype group = 0; group < groups.keys.size(); ++group) {
      if (!groups.hasEpisodes[size_t(group)]) continue;
      episodes.keys_.push_back(std::move(groups.keys[group]));
      episodes.sources_.push_back({groups.begins[size_t(group)], groups.sizes[size_t(group)]});
    }
    return result;
  } catch (const std::exception&) {
    return std::nullopt;  // allocation failures are "not read" too
  }
}

EpisodeGroups::EpisodeGroups(const EpisodesBySeason& groups) {
  for (const auto& [key, list] : groups) {
    if (list.isEmpty()) continue;
    decoded_.insert(keys_.size(), list);
    keys_.push_back(key);
    sources_.push_back({});
  }
}

QList<SeriesEpisode> EpisodeGroups::episodesAt(qsizetype group) const {
  const Source& source = sources_.at(size_t(group));
  if (source.size < 0) return decoded_.value(group);
  QList<SeriesEpisode> episodes;
  try {
    // Checked whole when the answer was read: only allocation can fail here.
    JsonStream stream(QByteArray::fromRawData(text_.constData() + source.begin, source.size));
    if (std::optional<ondemand::value> list = stream.rootValue()) readEpisodeList(*list, keys_.at(group), episodes);
  } catch (const std::exception&) {
  }
  return episodes;
}

QList<SeriesEpisode> EpisodeGroups::episodesOf(const QString& seasonKey) const {
  const qsizetype group = keys_.indexOf(seasonKey);
  return group < 0 ? QList<SeriesEpisode>() : episodesAt(group);
}

void EpisodeGroups::replaceEpisodes(const QString& seasonKey, QList<SeriesEpisode> episodes) {
  const qsizetype group = keys_.indexOf(seasonKey);
  if (group < 0) return;
  sources_[size_t(group)] = {};
  decoded_.insert(group, std::move(episodes));
}

EpisodesBySeason EpisodeGroups::decoded() const {
  EpisodesBySeason groups;
  groups.reserve(size());
  for (qsizetype group = 0; group < size(); ++group) groups.push_back({keys_.at(group), episodesAt(group)});
  return groups;
}

QCoro::Task<std::optional<SeriesInfo>> readSeriesInfoOffThread(QByteArray body, Sery row) {
  // Handed over through a pointer: a future's result is copied out and the future keeps its own,
  // so the first change of a list of tens of thousands of seasons would copy it on the UI thread.
  auto info = std::make_shared<std::optional<SeriesInfo>>();
  QFuture<void> read = QtConcurrent::run(backgroundPool(), [body = std::move(body), row = std::move(row), info] {
    *info = readSeriesInfo(body, row);
  });
  co_await read;
  co_return std::move(*info);
}

}  // namespace torvane

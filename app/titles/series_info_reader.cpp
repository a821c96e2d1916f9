// A get_series_info answer read in one pass: `seasons` and `episodes` are streamed into the page's
// values, reading from each entry and episode only the members the page uses, so an answer of
// tens of thousands of seasons reads in linear time and without a tree of the whole answer.
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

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

// The groups of `episodes` in their order, empty ones too (a key given twice keeps its first place
// and its last list), and each key's place.
bool readEpisodeGroups(ondemand::value value, EpisodesBySeason& groups,
                       std::optional<EpisodeGroupIndex>& places, qsizetype expected) {
  groups.clear();
  places.emplace(groups);
  places->reserve(expected);
  bool isObject = false;
  return forEachJsonMember(value, isObject, [&](std::string_view keyText, ondemand::value list) {
    const QString key = QString::fromUtf8(keyText.data(), qsizetype(keyText.size()));
    QList<SeriesEpisode> episodes;
    const bool read = forEachJsonElement(list, [&](ondemand::value element) {
      EpisodeFields fields;
      bool isEpisode = false;
      if (!readEpisodeMembers(element, fields, false, isEpisode)) return false;
      if (!isEpisode) return true;
      SeriesEpisode episode = episodeFromFields(std::move(fields), key);
      if (!episode.id.isEmpty()) episodes.push_back(std::move(episode));
      return true;
    });
    if (!read) return false;
    groups.push_back({key, std::move(episodes)});
    const qsizetype last = groups.size() - 1;
    if (const qsizetype place = places->addOrFind(last); place != last) {
      groups[place].second = std::move(groups[last].second);
      groups.removeLast();
    }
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
    EpisodesBySeason episodes;
    std::optional<EpisodeGroupIndex> places;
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
        read = readEpisodeGroups(value, episodes, places, listed.size());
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
    if (!places) places.emplace(episodes);
    result.seasons = buildSeasons(listed, episodes, *places);
    episodes.removeIf([](const auto& group) { return group.second.isEmpty(); });
    result.episodes = std::move(episodes);
    return result;
  } catch (const std::exception&) {
    return std::nullopt;  // allocation failures are "not read" too
  }
}

QCoro::Task<std::optional<SeriesInfo>> readSeriesInfoOffThread(QByteArray body, Sery row) {
  QFuture<std::optional<SeriesInfo>> future = QtConcurrent::run(
      backgroundPool(), [body = std::move(body), row = std::move(row)] { return readSeriesInfo(body, row); });
  co_return co_await future;
}

}  // namespace torvane

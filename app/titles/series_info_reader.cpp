// A get_series_info answer read in one pass: `seasons` and `episodes` are streamed into the page's
// values, reading from each entry and episode only the members the page uses, so an answer of
// tens of thousands of seasons reads in linear time and without a tree of the whole answer.
#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "platform/json_stream.h"
#include "titles/series_details_values.h"

namespace torvane {
namespace {

namespace ondemand = simdjson::ondemand;

// Calls read(element) for each element when `value` is a list; any other value is only checked.
template <typename Read>
bool forEachElement(ondemand::value value, Read&& read) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  if (type != ondemand::json_type::array) {
    Json ignored;
    return readJsonValue(value, ignored);
  }
  ondemand::array array;
  if (value.get_array().get(array) != simdjson::SUCCESS) return false;
  for (auto element : array) {
    ondemand::value item;
    if (element.get(item) != simdjson::SUCCESS || !read(item)) return false;
  }
  return true;
}

constexpr std::string_view kSeasonMemberNames[] = {"season_number", "season", "name"};

bool readListedSeasons(ondemand::value value, QList<SeriesSeason>& listed) {
  listed.clear();
  std::array<Json, std::size(kSeasonMemberNames)> members;
  return forEachElement(value, [&](ondemand::value entry) {
    bool isObject = false;
    if (!readJsonMembers(entry, kSeasonMemberNames, members, isObject)) return false;
    if (!isObject) return true;
    if (auto season = listedSeason(members[0], members[1], members[2])) listed.push_back(std::move(*season));
    return true;
  });
}

constexpr auto kEpisodeMemberViews = [] {
  std::array<std::string_view, kEpisodeMemberNames.size()> names;
  for (size_t i = 0; i < names.size(); ++i) names[i] = kEpisodeMemberNames[i];
  return names;
}();

// The groups of `episodes` in their order, empty ones too (a key given twice keeps its first place
// and its last list), and each key's place.
bool readEpisodeGroups(ondemand::value value, EpisodesBySeason& groups, QHash<QString, qsizetype>& places) {
  groups.clear();
  places.clear();
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  if (type != ondemand::json_type::object) {
    Json ignored;
    return readJsonValue(value, ignored);
  }
  ondemand::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS) return false;
  std::array<Json, kEpisodeMemberViews.size()> values;
  EpisodeMembers members;
  for (size_t i = 0; i < members.size(); ++i) members[i] = &values[i];
  for (auto field : object) {
    std::string_view keyText;
    ondemand::value list;
    if (field.unescaped_key().get(keyText) != simdjson::SUCCESS || field.value().get(list) != simdjson::SUCCESS)
      return false;
    const QString key = QString::fromUtf8(keyText.data(), qsizetype(keyText.size()));
    QList<SeriesEpisode> episodes;
    const bool read = forEachElement(list, [&](ondemand::value element) {
      bool isObject = false;
      if (!readJsonMembers(element, kEpisodeMemberViews, values, isObject)) return false;
      if (!isObject) return true;
      SeriesEpisode episode = episodeFromMembers(members, key);
      if (!episode.id.isEmpty()) episodes.push_back(std::move(episode));
      return true;
    });
    if (!read) return false;
    if (const auto place = places.constFind(key); place != places.cend()) {
      groups[*place].second = std::move(episodes);
    } else {
      places.insert(key, groups.size());
      groups.push_back({key, std::move(episodes)});
    }
  }
  return true;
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
    QHash<QString, qsizetype> places;
    for (auto field : *root) {
      std::string_view key;
      ondemand::value value;
      if (field.unescaped_key().get(key) != simdjson::SUCCESS || field.value().get(value) != simdjson::SUCCESS)
        return std::nullopt;
      bool read = false;
      if (key == "seasons") {
        read = readListedSeasons(value, listed);
      } else if (key == "episodes") {
        read = readEpisodeGroups(value, episodes, places);
      } else {
        Json member;
        read = readJsonValue(value, member);
        if (key == "info") info = std::move(member);
      }
      if (!read) return std::nullopt;
    }
    if (!stream.finished()) return std::nullopt;
    SeriesInfo result;
    result.values = seriesInfoValues(info, row);
    result.seasons = buildSeasons(listed, episodes, places);
    episodes.removeIf([](const auto& group) { return group.second.isEmpty(); });
    result.episodes = std::move(episodes);
    return result;
  } catch (const std::exception&) {
    return std::nullopt;  // allocation failures are "not read" too
  }
}

QCoro::Task<std::optional<SeriesInfo>> readSeriesInfoOffThread(QByteArray body, Sery row) {
  QFuture<std::optional<SeriesInfo>> future =
      QtConcurrent::run([body = std::move(body), row = std::move(row)] { return readSeriesInfo(body, row); });
  co_return co_await future;
}

}  // namespace torvane

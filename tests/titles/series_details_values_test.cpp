// Reading a get_series_info answer: seasons, their order, and the answer read off the UI thread.
#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>

#include "support/await.h"
#include "titles/series_details_values.h"

namespace torvane {
namespace {

QStringList seasonNumbers(const QList<SeriesSeason>& seasons) {
  QStringList numbers;
  for (const SeriesSeason& season : seasons) numbers << season.number;
  return numbers;
}

// The seasons of an answer whose `episodes` has these keys, in this order, one episode each.
QStringList orderOfKeys(const QStringList& keys) {
  Json groups = Json::object();
  for (const QString& key : keys)
    groups[key.toStdString()] = Json::array({Json{{"id", "e" + key.toStdString()}}});
  return seasonNumbers(buildSeasons(Json::array(), parseSeasonEpisodes(groups)));
}

TEST(SeasonOrder, OneOrderForEveryOrderOfTheAnswer) {
  const struct {
    QStringList keys;
    QStringList expected;
  } cases[] = {
      // Whole numbers by value, other keys by text, a number against another key by text: where
      // these agree over the whole set, that is the order.
      {{"10", "2", "1"}, {"1", "2", "10"}},
      {{"1x", "5"}, {"1x", "5"}},
      {{"Specials", "2", "1"}, {"1", "2", "Specials"}},
      {{"b", "a", "10"}, {"10", "a", "b"}},
      // They disagree here ("2" < "10" by value, "10" < "1x" and "1x" < "2" by text): still one
      // order, the numbers in theirs with "1x" placed by text against the first of them.
      {{"2", "10", "1x"}, {"1x", "2", "10"}},
      // Equal values: by text.
      {{"1", "01", "2"}, {"01", "1", "2"}},
  };
  for (const auto& c : cases) {
    QStringList keys = c.keys;
    std::sort(keys.begin(), keys.end());
    do {
      EXPECT_EQ(orderOfKeys(keys), c.expected) << keys.join(',').toStdString();
    } while (std::next_permutation(keys.begin(), keys.end()));
  }
}

TEST(SeasonOrder, ListedSeasonsNameTheirKeysAndLaterEntriesReplaceEarlierOnes) {
  const Json entries = Json::parse(R"([
    {"season_number": 1, "name": "First"}, {"season_number": 2, "name": "No episodes"},
    {"season": "3", "name": "Third"}, {"season_number": "1", "name": "First again"}, "not an object"])");
  const Json groups = Json::parse(R"({"3": [{"id": "c"}], "1": [{"id": "a"}], "4": [{"id": "d"}], "5": []})");
  const QList<SeriesSeason> seasons = buildSeasons(entries, parseSeasonEpisodes(groups));
  ASSERT_EQ(seasonNumbers(seasons), QStringList({"1", "3", "4"}));
  EXPECT_EQ(seasons[0].name, "First again");
  EXPECT_EQ(seasons[1].name, "Third");
  EXPECT_EQ(seasons[2].name, "");
}

TEST(SeriesInfoRead, ReadsTheAnswerThroughTheWorkerAndRefusesNonObjects) {
  Sery row;
  row.name = "Row name";
  row.rating = "7.1";
  const QByteArray body = R"({"info": {"name": " Dark ", "rating": ""},
    "seasons": [{"season_number": 2, "name": "Two"}],
    "episodes": {"2": [{"id": "21", "episode_num": 1}], "1": [{"id": "11"}], "1": [{"id": "12"}]}})";
  const std::optional<SeriesInfo> info = test::waitForTask(readSeriesInfoOffThread(body, row));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->values.name, "Dark");
  EXPECT_EQ(info->values.rating, "7.1");
  EXPECT_EQ(seasonNumbers(info->seasons), QStringList({"1", "2"}));
  EXPECT_EQ(info->seasons[1].name, "Two");
  ASSERT_EQ(info->episodes.size(), 2);
  EXPECT_EQ(info->episodes.keyAt(1), "1");  // a key given twice: its first place, its last list
  EXPECT_EQ(info->episodes.episodesAt(1)[0].id, "12");

  for (const QByteArray& bad :
       {QByteArray("[]"), QByteArray("\"text\""), QByteArray("{\"info\":"), QByteArray()})
    EXPECT_FALSE(readSeriesInfo(bad, row)) << bad.toStdString();
  const std::optional<SeriesInfo> odd =
      readSeriesInfo(R"({"info": "text", "seasons": {"1": 1}, "episodes": [1]})", row);
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->values.name, "Row name");
  EXPECT_TRUE(odd->seasons.isEmpty());
  EXPECT_TRUE(odd->episodes.isEmpty());
}

// The answer as a whole tree and the functions over its members: what the one-pass reader must
// give for every text.
std::optional<SeriesInfo> readThroughTree(const QByteArray& body, const Sery& row) {
  const std::optional<Json> answer = parseJson(body);
  if (!answer || !answer->is_object()) return std::nullopt;
  const auto member = [&answer](const char* key) {
    const auto it = answer->find(key);
    return it == answer->end() ? Json() : *it;
  };
  SeriesInfo read;
  read.values = seriesInfoValues(member("info"), row);
  const EpisodesBySeason episodes = parseSeasonEpisodes(member("episodes"));
  read.episodes = EpisodeGroups(episodes);
  read.seasons = buildSeasons(member("seasons"), episodes);
  return read;
}

TEST(SeriesInfoRead, OnePassGivesWhatTheTreeGives) {
  Sery row;
  row.name = "Row";
  const std::string deep = std::string(600, '[') + std::string(600, ']');
  const QByteArray bodies[] = {
      "\xEF\xBB\xBF{\"episodes\": {\"1\": [{\"id\": \"a\"}]}}",
      R"({"episodes": {"1": [{"id": "a"}]}, "info": {"name": "First"}, "episodes": {"2": [{"id": "b"}]},
          "info": "later", "seasons": [{"season": 2, "name": "Two"}], "seasons": {"not": "a list"}})",
      R"({"seasons": [{"season_number": "2", "name": {"odd": [1, 2.5]}}, {"season_number": null, "season": 1}],
          "episodes": {"2": [{"id": 7, "title": {"a": [1, true]}, "episode_num": 1.50,
                              "info": {"duration": 2700, "plot": ["x"], "cover_big": " http://h/c.jpg "}},
                             {"id": true}, "text", {"id": ""}, {"id": "x", "id": "y", "episode": "3"}],
                       "1": "not a list", "": [{"id": "empty key"}], "3": [], "2": [{"id": "later"}, {"id": "z"}]}})",
      R"({"ep\u0069sodes": {"\u0031": [{"\u0069d": "escaped"}]}, "info": {"cast": null, "actors": "A"}})",
      // A member given twice counts with its last value, an image only when that is a text.
      R"({"episodes": {"1": [{"id": "a", "cover": "http://h/1.jpg", "cover": 5, "stream_icon": " http://h/3.jpg ",
                              "info": {"movie_image": "http://h/2.jpg"}, "info": "text"},
                             {"id": "b", "info": {"plot": "p", "plot": null, "duration": 1.5e1, "air_date": true,
                                                  "cover": "null", "cover_big": " http://h/4.jpg "}}]}})",
      // Keys in rising order, then one that is not a plain number, then one given again.
      R"({"seasons": [{"season_number": "02", "name": "Oh two"}, {"season_number": 3, "name": "Three"}],
          "episodes": {"1": [{"id": "a"}], "2": [{"id": "b"}], "02": [{"id": "c"}], "3": [{"id": "d"}],
                       "2": [{"id": "e"}]}})",
      R"({"seasons": [{"season_number": 3, "name": "C"}, {"season_number": "03", "name": "X"}, {"season": 1, "name": "A"}],
          "episodes": {"1": [{"id": "a"}], "2": [{"id": "b"}], "3": [{"id": "c"}], "10": [{"id": "d"}]}})",
      // An episode needs an id with more than spaces; its last id counts.
      R"({"episodes": {"1": [{"id": " \t "}], "2": [{"id": "\u00a0\u3000"}], "3": [{"id": "\u0020x"}],
                       "4": [{"id": null}, {"id": "\u00e9"}], "5": [{"id": "a", "id": " "}], "6": [{"id": 0}]}})",
      // Members the reader passes over are still checked.
      R"({"episodes": {"1": [{"id": "a", "video": {"codec": tru}}]}})",
      R"({"episodes": {"1": [{"id": "a", "bitrate": 01}]}})",
      R"({"seasons": [{"season_number": 1, "overview": "a\u00"}], "episodes": {"1": [{"id": "a"}]}})",
      R"({"seasons": [{"season_number": 1, "cover": [1, {"x": 2e400}]}], "episodes": {"1": [{"id": "a"}]}})",
      R"({"x": tru, "episodes": {"1": [{"id": "a"}]}})",
      R"({"x": 01, "episodes": {}})",
      R"({"x": [1,], "episodes": {}})",
      R"({"episodes": {"1": [{"id": 1e999}]}})",
      R"({"episodes": {"1": [{"id": 1e-999}]}})",
      R"({"episodes": {"1": [{"id": "a"}]}} x)",
      R"({"episodes": {"1": [{"id": "a"}]}}   )",
      R"({"episodes": {"1": [{"id": "a\u00"}]}})",
      "{\"episodes\": {\"1\": [{\"id\": \"\xFF\"}]}}",
      "{\"episodes\": {\"1\": [{\"id\": \"a\tb\"}]}}",
      QByteArray("{\"x\": ") + deep.c_str() + ", \"episodes\": {\"1\": [{\"id\": \"a\"}]}}",
      R"({"episodes": {"1": [{"id": "a"}]})",
      R"([{"episodes": {}}])",
      "",
  };
  for (const QByteArray& body : bodies) {
    const std::optional<SeriesInfo> expected = readThroughTree(body, row);
    const std::optional<SeriesInfo> read = readSeriesInfo(body, row);
    ASSERT_EQ(read.has_value(), expected.has_value()) << body.left(200).toStdString();
    if (!read) continue;
    const auto values = [](const SeriesDetailsValues& v) {
      return QStringList{v.name, v.coverUrl, v.backdropUrl, v.plot, v.director, v.cast, v.releaseDate, v.genre, v.rating};
    };
    EXPECT_EQ(values(read->values), values(expected->values)) << body.left(200).toStdString();
    EXPECT_EQ(read->episodes.decoded(), expected->episodes.decoded()) << body.left(200).toStdString();
    EXPECT_EQ(read->seasons, expected->seasons) << body.left(200).toStdString();
  }
}

}  // namespace
}  // namespace torvane

/*
 * Checks the functions that turn service JSON into items, details, cache keys and image addresses,
 * without a client, service or clock. Most tests parse a short JSON text, pass it to one function
 * and compare the result, often from a table of cases. The shared theme is tolerance: an unusable
 * optional field becomes empty, while an unusable id or title rejects the whole item. Details take
 * two steps in a fixed order, first normalizeDetailsAnswer and then MetadataDetails::fromData on
 * its result.
 */
#include <gtest/gtest.h>

#include "titles/map_genre_ids.h"
#include "titles/metadata_details.h"
#include "titles/metadata_documents.h"
#include "titles/metadata_image_url.h"
#include "titles/metadata_item.h"
#include "titles/metadata_search.h"

namespace torvane {
namespace {

const QString kImages = QStringLiteral("https://images.test");

// The text has to be valid JSON, because the parse result is dereferenced directly.
Json parsed(const char* text) {
  return *parseJson(QByteArray(text));
}

TEST(MetadataRecords, ImageAddresses) {
  EXPECT_EQ(metadataImageUrl("/abc.jpg", u"w500", kImages), "https://images.test/t/p/w500/abc.jpg");
  // A usable path is text that starts with exactly one slash. These break that in turn: two
  // slashes, no slash, no characters, a number and null.
  for (const Json& path : {Json("//evil.test/a.jpg"), Json("abc.jpg"), Json(""), Json(42), Json()})
    EXPECT_EQ(metadataImageUrl(path, u"w500", kImages), std::nullopt) << path.dump();
  EXPECT_EQ(metadataImageUrl("/abc.jpg", u"w500", QString()), std::nullopt);
}

TEST(MetadataRecords, ItemsFromResults) {
  // The type is fixed to series, yet some cases below carry "title" and "release_date". Both
  // naming schemes are therefore read whatever the type.
  const auto item = [](const char* json) {
    return MetadataItem::fromResult(parsed(json), MetadataType::series, kImages);
  };
  const std::optional<MetadataItem> named = item(
      R"({"id":1396.0,"name":"Breaking Bad","original_name":"BB","first_air_date":"2008-01-20","poster_path":"/p.jpg",
          "backdrop_path":"/b.jpg","vote_average":8})");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->id, 1396);
  EXPECT_EQ(named->title, "Breaking Bad");
  EXPECT_EQ(named->originalTitle, "BB");
  EXPECT_EQ(named->year, 2008);
  EXPECT_EQ(named->posterUrl, "https://images.test/t/p/w500/p.jpg");
  // Items use w780 for the backdrop, a smaller size than the w1280 of a details record.
  EXPECT_EQ(named->backdropUrl, "https://images.test/t/p/w780/b.jpg");
  EXPECT_EQ(named->rating, 8.0);
  // Two digits are too few for a year, so it stays empty while the item itself is kept.
  EXPECT_EQ(item(R"({"id":1,"title":"T","release_date":"20"})")->year, std::nullopt);
  EXPECT_EQ(item(R"({"id":1,"title":"T","release_date":"2019-05-01"})")->year, 2019);
  EXPECT_EQ(item(R"({"id":1,"title":"T","release_date":"","first_air_date":"2019-05-01"})")->year,
            std::nullopt);
  // A rating given as text is ignored here, although MetadataDetails accepts one.
  EXPECT_EQ(item(R"({"id":1,"title":"T","vote_average":"7.5"})")->rating, std::nullopt);
  EXPECT_EQ(item(R"({"id":1,"title":"  "})"), std::nullopt);
  EXPECT_EQ(item(R"({"id":"1","title":"T"})"), std::nullopt);
  EXPECT_EQ(item(R"({"id":1,"title":7})"), std::nullopt);
  // This is a number, but far beyond the range of a 64-bit id, so the item is rejected instead of
  // being given a wrapped or clamped id.
  EXPECT_EQ(item(R"({"id":1e300,"title":"T"})"), std::nullopt);

  // The JSON form: keys in order, absent values null, and back.
  const Json json = named->toJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id", "type", "title", "originalTitle", "year", "poster",
                                            "backdrop", "rating"}));
  EXPECT_EQ(json.at("type"), "series");
  EXPECT_EQ(MetadataItem::fromJson(json), named);
  // An unknown type falls back to movie, and the fraction of the year is cut, not rounded: 1999.7
  // gives 1999.
  const std::optional<MetadataItem> bare =
      MetadataItem::fromJson(parsed(R"({"id":2,"title":"M","type":"other","year":1999.7})"));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->type, MetadataType::movie);
  EXPECT_EQ(bare->year, 1999);
  EXPECT_TRUE(bare->toJson().at("poster").is_null());
}

TEST(MetadataRecords, SearchPick) {
  // Reduces the chosen result to its id so that the table can state what it expects as one number,
  // or as empty for no pick.
  const auto pick = [](const char* title, const char* results) -> std::optional<qint64> {
    QList<Json> list;
    for (const Json& result : parsed(results)) list.push_back(result);
    const std::optional<Json> chosen = pickSearchResult(QString::fromUtf8(title), list);
    if (!chosen) return std::nullopt;
    return chosen->at("id").get<qint64>();
  };
  // The year settles a tie between equal titles, and 2010 beats 2011 even when listed second.
  // Without a year, two equal matches give no pick. A missing date does not rule a result out, but
  // 1995 against 2013 does. The original title counts as a match, and so does a title with an
  // extra "(US)" as long as no second one competes. A mere prefix, such as "Up" in "Up in the
  // Air", is not enough.
  const struct {
    const char* title;
    // Some of these use the delimiter j, because a name ending in a bracket before its closing
    // quote would otherwise end the raw string early.
    const char* results;
    std::optional<qint64> id;
  } cases[] = {
      {"Inception (2010)",
       R"([{"id":1,"title":"Inception","release_date":"1998-01-01"},{"id":2,"title":"Inception","release_date":"2010-07-15"}])",
       2},
      {"Inception (2010)",
       R"([{"id":1,"title":"Inception","release_date":"2011-01-01"},{"id":2,"title":"Inception","release_date":"2010-07-15"}])",
       2},
      {"Inception",
       R"([{"id":1,"title":"Inception","release_date":"2011-01-01"},{"id":2,"title":"Inception","release_date":"2010-07-15"}])",
       std::nullopt},
      {"Inception (2010)", R"([{"id":1,"title":"Other","original_title":"Inception"}])", 1},
      {"The Office", R"j([{"id":1,"name":"The Office (US)","first_air_date":"2005-03-24"}])j", 1},
      {"The Office", R"j([{"id":1,"name":"The Office (US)"},{"id":2,"name":"The Office (UK)"}])j",
       std::nullopt},
      {"Up", R"([{"id":1,"title":"Up in the Air"}])", std::nullopt},
      {"Heat 1995", R"([{"id":1,"title":"Heat","release_date":"2013-01-01"}])", std::nullopt},
      {"...", R"([{"id":1,"title":"..."}])", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(pick(c.title, c.results), c.id) << c.title << " " << c.results;
}

// A key is type, title, year and language joined by bars. A missing year leaves its field blank,
// so the number of fields stays the same. Language tags are lowercased and their underscore
// becomes a hyphen, so fr_CA and fr-CA share one entry.
TEST(MetadataRecords, DetailsKeys) {
  EXPECT_EQ(detailsCacheKey(MetadataType::movie, "Inception (2010)", "en"), "movie|inception|2010|en");
  EXPECT_EQ(detailsCacheKey(MetadataType::series, "Breaking.Bad.2008.1080p.WEB-DL", "fr_CA"),
            "series|breaking bad|2008|fr-ca");
  EXPECT_EQ(detailsCacheKey(MetadataType::movie, "Tom & Jerry", "AR"), "movie|tom and jerry||ar");
}

TEST(MetadataRecords, LogoByLanguage) {
  const Json answer = parsed(R"({"images":{"logos":[{"iso_639_1":"de","file_path":"/de.png"},
      {"iso_639_1":"en","file_path":"/en.png"},{"file_path":"/none.png"},{"iso_639_1":"fr","file_path":7},
      {"iso_639_1":"fr","file_path":"/fr.png"}]}})");
  EXPECT_EQ(pickLogoPath(answer, u"fr-CA"), "/fr.png");  // the first fr logo has no path
  // There is no Italian logo, so English comes next, ahead of the one without a language.
  EXPECT_EQ(pickLogoPath(answer, u"it"), "/en.png");
  const Json others = parsed(R"({"images":{"logos":[{"iso_639_1":"de","file_path":"/de.png"},
      {"iso_639_1":null,"file_path":"/none.png"}]}})");
  // With no English logo either, the one without a language is taken. The German one is passed
  // over although it is listed first.
  EXPECT_EQ(pickLogoPath(others, u"it"), "/none.png");
  EXPECT_TRUE(pickLogoPath(parsed(R"({"images":{}})"), u"en").is_null());
}

TEST(MetadataRecords, DetailsGetters) {
  // Mixes good and bad values in one answer: the text among the genres and the director without a
  // name must drop out without spoiling their neighbours.
  const Json map = normalizeDetailsAnswer(
      parsed(R"({"id":5,"name":"Show","original_name":"Orig","first_air_date":"2001-02-03",
      "vote_average":"7.25","runtime":null,"episode_run_time":[],"genres":[{"id":1,"name":"A"},"x",{"id":2,"name":"B"}],
      "number_of_seasons":"3","number_of_episodes":24,
      "credits":{"crew":[{"job":"Director","name":"D1"},{"job":"Director","name":"D2"},{"job":"Director"}]}})"),
      u"en", kImages);
  const std::optional<MetadataDetails> record = MetadataDetails::fromData(map, kImages);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->title(), "Show");
  EXPECT_EQ(record->originalTitle(), "Orig");
  EXPECT_EQ(record->releaseDate(), "2001-02-03");
  // Text is converted for the rating but not for the season count below, so the two fields follow
  // different rules.
  EXPECT_EQ(record->rating(), 7.25);
  // The runtime is null and the list of episode runtimes is empty, so there is no fallback value
  // left.
  EXPECT_EQ(record->runtimeMinutes(), std::nullopt);
  EXPECT_EQ(record->genreNames(), "A, B");
  EXPECT_EQ(record->seasonCount(), std::nullopt);  // text: skipped
  EXPECT_EQ(record->episodeCount(), 24);
  EXPECT_EQ(record->director(), "D1, D2");
  EXPECT_EQ(record->logoUrl(), std::nullopt);
  EXPECT_TRUE(record->gallery().isEmpty());
  EXPECT_TRUE(record->cast().isEmpty());
  // A record needs a numeric id; text is refused even when it spells a number.
  EXPECT_EQ(MetadataDetails::fromData(parsed(R"({"id":"5"})"), kImages), std::nullopt);
  EXPECT_EQ(MetadataDetails::fromData(Json(), kImages), std::nullopt);
}

TEST(MetadataRecords, PersonCreditsCountOnlyMoviesAndSeries) {
  Json cast = Json::array();
  // Odd ids become movies, which gives 200 usable entries among 400.
  for (int i = 0; i < 400; ++i)
    cast.push_back({{"id", i}, {"media_type", i % 2 ? "movie" : "person"}, {"title", "T"}});
  for (int i = 0; i < 300; ++i) cast.push_back({{"id", 1000 + i}, {"media_type", "tv"}, {"name", "S"}});
  const Json person = parsePersonDocument({{"id", 1}, {"name", "P"}, {"combined_credits", {{"cast", cast}}}});
  // The limit of 350 applies after filtering: 200 movies plus the first 150 of the 300 series. If
  // skipped entries counted too, the first 350 would yield just 175 movies.
  ASSERT_EQ(person.at("credits").size(), 350u);
  // The last movie, directly followed by the first series, so the source order is kept.
  EXPECT_EQ(person.at("credits")[199].at("id"), 399);
  EXPECT_EQ(person.at("credits")[200].at("id"), 1000);
  // The source entries have three keys, so the rest are filled in by the parser.
  EXPECT_EQ(person.at("credits")[0].size(), 13u);

  Json episodes = Json::array();
  for (int i = 0; i < 60; ++i) episodes.push_back({{"episode_number", i}});
  EXPECT_EQ(parseSeasonDocument({{"id", 3}, {"episodes", episodes}}).at("episodes").size(), 50u);
}

TEST(MetadataRecords, GenresBetweenMoviesAndSeries) {
  using L = QList<qint64>;
  const auto movie = MetadataType::movie;
  const auto series = MetadataType::series;
  // The relation is not one to one: 28 and 12 both become 10759, which maps back to both, and the
  // order of that list is compared too. An empty result means the other type has no counterpart,
  // while 35 and 18 pass through unchanged. When both types are the same, the id is returned as it
  // is, even if it has a mapping.
  const struct {
    qint64 id;
    MetadataType from;
    MetadataType to;
    L result;
  } cases[] = {
      {28, movie, series, {10759}},    {12, movie, series, {10759}},      {14, movie, series, {10765}},
      {878, movie, series, {10765}},   {10752, movie, series, {10768}},   {27, movie, series, {}},
      {10770, movie, series, {}},      {35, movie, series, {35}},         {10759, series, movie, {28, 12}},
      {10762, series, movie, {10751}}, {10765, series, movie, {878, 14}}, {10768, series, movie, {10752}},
      {10764, series, movie, {}},      {18, series, movie, {18}},         {10759, series, series, {10759}},
      {28, movie, movie, {28}},
  };
  for (const auto& c : cases) EXPECT_EQ(mapGenreIds(c.id, c.from, c.to), c.result) << c.id;
}

}  // namespace
}  // namespace torvane

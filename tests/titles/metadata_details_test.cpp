/*
 * Runs title lookups through a metadata client against a fake service and checks both the requests
 * it sends and the records it hands back. A test first registers an answer for the paths it needs,
 * then looks a title up through details(), and last inspects the recorded calls, the cache keys or
 * the record. A full lookup takes two requests, a search and then the details of the picked id, so
 * call counts tell cache hits from fetches. Cache age is moved with the fixture's clock. For
 * background refreshes the order is hold, look up, release, settle, so that the stale copy is seen
 * before the new one arrives.
 */
#include <gtest/gtest.h>

#include "titles_test_support.h"

namespace torvane {
namespace {

using test::FakeMetadataService;
using Params = FakeMetadataService::Params;

// The middle entry alone fits both title and year. The first shares the year 2010 but has a longer
// title, and the last has the right title with 1998, so a pick that ignored either part could land
// on id 1 or 2.
const char* kInceptionSearch = R"({"results":[
  {"id":1,"title":"Inception Of Things","release_date":"2010-01-01"},
  {"id":27205,"title":"Inception","release_date":"2010-07-15"},
  {"id":2,"title":"Inception","release_date":"1998-01-01"}]})";

// Builds an answer that holds more than the client keeps, so that its limits and filters show in
// the record. A different title tells a refreshed record from the first one.
std::string inceptionDetails(const std::string& title = "Inception") {
  Json cast = Json::array();
  // Twelve members against the ten the record keeps, so ids 10 and 11 must be cut.
  for (int i = 0; i < 12; ++i)
    cast.push_back({{"id", i},
                    {"name", "Actor " + std::to_string(i)},
                    {"character", "C"},
                    {"profile_path", "/a.jpg"},
                    {"order", i}});
  Json backdrops = Json::array();
  // The remainder gives b0 to b4, then b0 and b1 again, so the first six entries already hold one
  // duplicate that the gallery must drop.
  for (int i = 0; i < 7; ++i) backdrops.push_back({{"file_path", "/b" + std::to_string(i % 5) + ".jpg"}});
  // p3 is the fifth poster and lies past the four that are looked at, so it must stay out of the
  // gallery although its path is well formed.
  const Json posters =
      Json::array({Json{{"file_path", "/b1.jpg"}}, Json{{"file_path", "/p1.jpg"}}, Json{{"file_path", "//x"}},
                   Json{{"file_path", "/p2.jpg"}}, Json{{"file_path", "/p3.jpg"}}});
  // The English logo comes last, behind a German one and one without a language, so taking the
  // first logo would fail the test. The writer in the crew checks in the same way that the
  // director is chosen by job.
  Json answer = {{"id", 27205},
                 {"title", title},
                 {"original_title", "Inception"},
                 {"overview", "Dreams."},
                 {"poster_path", "/poster.jpg"},
                 {"backdrop_path", "/back.jpg"},
                 {"release_date", "2010-07-15"},
                 {"vote_average", 8.4},
                 {"runtime", 148},
                 {"genres", Json::array({Json{{"id", 28}, {"name", "Action"}},
                                         Json{{"id", 878}, {"name", "Science Fiction"}}})},
                 {"production_countries",
                  Json::array({Json{{"name", "United Kingdom"}}, Json{{"name", "United States"}}})},
                 {"status", "Released"},
                 {"credits",
                  {{"crew", Json::array({Json{{"job", "Director"}, {"name", "Christopher Nolan"}},
                                         Json{{"job", "Writer"}, {"name", "W"}}})},
                   {"cast", cast}}},
                 {"images",
                  {{"logos", Json::array({Json{{"iso_639_1", "de"}, {"file_path", "/de.png"}},
                                          Json{{"iso_639_1", nullptr}, {"file_path", "/none.png"}},
                                          Json{{"iso_639_1", "en"}, {"file_path", "/en.png"}}})},
                   {"backdrops", backdrops},
                   {"posters", posters}}}};
  return dumpJsonUtf8(answer).toStdString();
}

class MetadataDetailsTest : public testing::Test, public test::MetadataFixture {
 protected:
  // Waits for the lookup itself but not for a refresh it leaves running behind a stale record; a
  // test that needs the refresh result calls settle() as well. Empty means no record was found.
  std::optional<MetadataDetails> details(const QString& title, const QString& language = QStringLiteral("en"),
                                         MetadataType type = MetadataType::movie) {
    return run(client->details(type, title, language));
  }
  // Covers the two movie paths. Registering a path again replaces its answer, which later tests
  // use to change what a refresh brings.
  void answerInception() {
    service.answer("/3/search/movie", kInceptionSearch);
    service.answer("/3/movie/27205", inceptionDetails());
  }
};

TEST_F(MetadataDetailsTest, SearchesThenAsksForTheDetailsOfThePick) {
  answerInception();
  const std::optional<MetadataDetails> record = details(QStringLiteral("Inception (2010)"));
  ASSERT_TRUE(record);
  const auto calls = service.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].path, "/3/search/movie");
  // The year is cut from the title and sent as a parameter of its own: "Inception (2010)" becomes
  // the query "Inception" and the year 2010.
  EXPECT_EQ(calls[0].params, (Params{{"query", "Inception"},
                                     {"language", "en"},
                                     {"include_adult", "false"},
                                     {"year", "2010"},
                                     {"api_key", "<key>"}}));
  EXPECT_EQ(calls[1].path, "/3/movie/27205");
  // The image languages are the lookup language, then English, then images without a language. An
  // English lookup therefore names en twice.
  EXPECT_EQ(calls[1].params, (Params{{"language", "en"},
                                     {"append_to_response", "credits,images"},
                                     {"include_image_language", "en,en,null"},
                                     {"api_key", "<key>"}}));
  EXPECT_TRUE(client->cacheKeys().contains("movie|inception|2010|en"));

  EXPECT_EQ(record->id(), 27205);
  EXPECT_EQ(record->title(), "Inception");
  EXPECT_EQ(record->overview(), "Dreams.");
  EXPECT_EQ(record->releaseDate(), "2010-07-15");
  EXPECT_EQ(record->rating(), 8.4);
  EXPECT_EQ(record->runtimeMinutes(), 148);
  EXPECT_EQ(record->genreNames(), "Action, Science Fiction");
  EXPECT_EQ(record->countries(), "United Kingdom, United States");
  EXPECT_EQ(record->director(), "Christopher Nolan");
  EXPECT_EQ(record->posterUrl(), "https://images.test/t/p/w500/poster.jpg");
  EXPECT_EQ(record->backdropUrl(), "https://images.test/t/p/w1280/back.jpg");
  EXPECT_EQ(record->logoUrl(), "https://images.test/t/p/w500/en.png");
  // 6 backdrops (5 distinct paths) then 4 posters (one repeats a backdrop, one is no path).
  EXPECT_EQ(record->gallery(),
            (QStringList{"https://images.test/t/p/w1280/b0.jpg", "https://images.test/t/p/w1280/b1.jpg",
                         "https://images.test/t/p/w1280/b2.jpg", "https://images.test/t/p/w1280/b3.jpg",
                         "https://images.test/t/p/w1280/b4.jpg", "https://images.test/t/p/w1280/p1.jpg",
                         "https://images.test/t/p/w1280/p2.jpg"}));
  ASSERT_EQ(record->cast().size(), 10);
  // The source entry also has an "order" value; it is missing here because the record keeps just
  // these four keys.
  EXPECT_EQ(record->cast()[9],
            (Json{{"id", 9}, {"name", "Actor 9"}, {"character", "C"}, {"profile_path", "/a.jpg"}}));
  // The stored map has the normalised keys in order.
  std::vector<std::string> keys;
  // The expected order is not alphabetical, so this also relies on Json keeping insertion order.
  // Keys the movie answer lacks, such as "name" and "number_of_seasons", must be present too.
  for (const auto& [key, value] : record->data().items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"id",
                                            "title",
                                            "name",
                                            "original_title",
                                            "original_name",
                                            "overview",
                                            "poster_path",
                                            "backdrop_path",
                                            "release_date",
                                            "first_air_date",
                                            "vote_average",
                                            "runtime",
                                            "genres",
                                            "production_countries",
                                            "status",
                                            "number_of_seasons",
                                            "number_of_episodes",
                                            "director",
                                            "logo_path",
                                            "gallery",
                                            "cast"}));

  // Served from the cache now.
  EXPECT_EQ(details(QStringLiteral("Inception (2010)")), record);
  // Still the two requests of the first lookup, so the second one sent nothing.
  EXPECT_EQ(service.callCount(), 2u);
}

// A series search sends the year as first_air_date_year instead of year. The title is a release
// name, whose dots become spaces and whose part after the year is dropped.
TEST_F(MetadataDetailsTest, SeriesSearchWithTheFirstAirYear) {
  service.answer("/3/search/tv",
                 R"({"results":[{"id":1396,"name":"Breaking Bad","first_air_date":"2008-01-20"}]})");
  // The null runtime forces the fallback to episode_run_time, where the text "x" is skipped and 45
  // is the first usable number. The French logo stands second, so it can be chosen by language but
  // not by position.
  service.answer("/3/tv/1396",
                 R"({"id":1396,"name":"Breaking Bad","runtime":null,"episode_run_time":["x",45,50],
    "number_of_seasons":5,"images":{"logos":[{"iso_639_1":"en","file_path":"/en.png"},{"iso_639_1":"fr","file_path":"/fr.png"}]}})");
  const std::optional<MetadataDetails> record = details(QStringLiteral("Breaking.Bad.2008.1080p.WEB-DL"),
                                                        QStringLiteral("fr-CA"), MetadataType::series);
  ASSERT_TRUE(record);
  const auto calls = service.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].params, (Params{{"query", "Breaking Bad"},
                                     {"language", "fr-CA"},
                                     {"include_adult", "false"},
                                     {"first_air_date_year", "2008"},
                                     {"api_key", "<key>"}}));
  EXPECT_EQ(calls[1].path, "/3/tv/1396");
  // The search sends the full tag fr-CA, but images are asked for by the bare language fr.
  EXPECT_EQ(calls[1].param("include_image_language"), "fr,en,null");
  EXPECT_TRUE(client->cacheKeys().contains("series|breaking bad|2008|fr-ca"));
  EXPECT_EQ(record->runtimeMinutes(), 45);
  EXPECT_EQ(record->seasonCount(), 5);
  EXPECT_EQ(record->title(), "Breaking Bad");
  EXPECT_EQ(record->logoUrl(), "https://images.test/t/p/w500/fr.png");
}

TEST_F(MetadataDetailsTest, AStaleRecordIsShownAtOnceWhileOneRefreshRuns) {
  answerInception();
  ASSERT_TRUE(details(QStringLiteral("Inception (2010)")));
  // An age of exactly the lifetime already counts as stale.
  clock.advanceMs(MetadataClient::kAnswerLifetimeMs);
  service.answer("/3/movie/27205", inceptionDetails("Inception (refreshed)"));
  // Has to come before the lookups: with answers held back, a title returned now can only be the
  // cached one.
  service.hold();
  // Both answer before the service does, and share one refresh.
  EXPECT_EQ(details(QStringLiteral("Inception (2010)"))->title(), "Inception");
  EXPECT_EQ(details(QStringLiteral("Inception (2010)"))->title(), "Inception");
  service.release(-1);
  settle();
  // Two requests from the first lookup and two from the shared refresh. A refresh for each stale
  // lookup would make six.
  EXPECT_EQ(service.callCount(), 4u);
  EXPECT_EQ(run(client->cachedDetails(MetadataType::movie, QStringLiteral("Inception (2010)"),
                                      QStringLiteral("en")))
                ->title(),
            "Inception (refreshed)");
}

// A search whose results do not match stores an empty entry under the title's key, so repeated
// lookups do not search again until kFailureLifetimeMs has passed.
TEST_F(MetadataDetailsTest, ASearchWithoutAPickIsRememberedForAMinute) {
  service.answer("/3/search/movie", R"({"results":[{"id":5,"title":"Something Else"}]})");
  EXPECT_EQ(details(QStringLiteral("Heat")), std::nullopt);
  clock.advanceMs(MetadataClient::kFailureLifetimeMs - 1);
  EXPECT_EQ(details(QStringLiteral("Heat")), std::nullopt);
  // One request in total: without a pick there is no id to ask details for, and the second lookup
  // was answered by the empty entry.
  EXPECT_EQ(service.callCount(), 1u);
  // Stale now: fetched, and this time awaited.
  clock.advanceMs(1);
  service.answer("/3/search/movie", R"({"results":[{"id":5,"title":"Heat"}]})");
  service.answer("/3/movie/5", R"({"id":5,"title":"Heat"})");
  // An empty entry gives nothing to show meanwhile, so unlike a stale record it makes the caller
  // wait. The new search and details requests bring the count from one to three.
  EXPECT_EQ(details(QStringLiteral("Heat"))->id(), 5);
  EXPECT_EQ(service.callCount(), 3u);

  // A title of punctuation only still searches, and remembers none.
  EXPECT_EQ(details(QStringLiteral("...")), std::nullopt);
  EXPECT_EQ(service.callsTo("/3/search/movie").back().param("query"), "...");
  // The normalised title is empty and there is no year, so both fields of the key stay blank,
  // while the search above still sent the raw "...".
  EXPECT_TRUE(client->cacheKeys().contains("movie|||en"));
}

TEST_F(MetadataDetailsTest, OnlyAWholeIdGoesIntoThePath) {
  answerInception();
  ASSERT_TRUE(details(QStringLiteral("Inception (2010)")));
  clock.advanceMs(MetadataClient::kAnswerLifetimeMs);
  // Each value is pasted into the JSON as it stands: a fraction, a number as text, a path as text,
  // and null. None may lead to a details request.
  for (const char* id : {"27205.5", "\"27205\"", "\"../../x\"", "null"}) {
    service.answer("/3/search/movie",
                   R"({"results":[{"id":)" + std::string(id) + R"(,"title":"Inception"}]})");
    const size_t before = service.callCount();
    service.hold();
    EXPECT_EQ(details(QStringLiteral("Inception (2010)"))->title(), "Inception") << id;  // the stale copy
    service.release(-1);
    settle();
    // The refresh stopped after its search, because the picked result had no usable id.
    EXPECT_EQ(service.callCount(), before + 1) << id;  // the search only
    // Kept another minute.
    EXPECT_EQ(details(QStringLiteral("Inception (2010)"))->title(), "Inception") << id;
    EXPECT_EQ(service.callCount(), before + 1) << id;
    // The failed refresh kept the old record usable for this long. Moving the clock past it makes
    // the record stale again, so the next id gets its own refresh.
    clock.advanceMs(MetadataClient::kFailureLifetimeMs);
  }
  // A decimal point alone does not disqualify an id: 27205.0 is whole and goes into the path as
  // 27205. The lookup returns the stale copy at once, so the real check is the last call after
  // settle().
  service.answer("/3/search/movie", R"({"results":[{"id":27205.0,"title":"Inception"}]})");
  ASSERT_TRUE(details(QStringLiteral("Inception (2010)")));
  settle();
  EXPECT_EQ(service.calls().back().path, "/3/movie/27205");
}

// Two failures that look alike to the caller but differ in the cache: a malformed answer leaves no
// entry, so the next lookup searches again, while a rate refusal leaves an empty one.
TEST_F(MetadataDetailsTest, FailuresOfTheDetailsFamily) {
  service.answer("/3/search/movie", kInceptionSearch);
  // An answer without a numeric id: none, and nothing stored.
  service.answer("/3/movie/27205", R"({"id":"27205","title":"Inception"})");
  EXPECT_EQ(details(QStringLiteral("Inception (2010)")), std::nullopt);
  EXPECT_FALSE(client->cacheKeys().contains("movie|inception|2010|en"));

  // A refusal for rate pauses by its Retry-After; none is remembered.
  service.answer("/3/movie/27205", "{}", 429, {{"Retry-After", "120"}});
  EXPECT_EQ(details(QStringLiteral("Inception (2010)")), std::nullopt);
  // Retry-After is in seconds and the clock in milliseconds, so 120 becomes 120000. The test does
  // not move the clock in between, which makes the exact comparison possible.
  EXPECT_EQ(client->pausedUntil(), clock.nowMs() + 120000);
  EXPECT_TRUE(client->cacheKeys().contains("movie|inception|2010|en"));
}

TEST_F(MetadataDetailsTest, TitlesOfAGenreComeFromTheCachedDetails) {
  answerInception();
  ASSERT_TRUE(details(QStringLiteral("Inception (2010)")));
  // The language is part of the cache key, so this is a second fetch and a second stored record
  // for the same movie.
  ASSERT_TRUE(details(QStringLiteral("Inception (2010)"), QStringLiteral("de")));
  // Genre 28 on a series as well, to show that the listing keeps the two types apart.
  service.answer("/3/search/tv", R"({"results":[{"id":9,"name":"Action Show"}]})");
  service.answer("/3/tv/9", R"({"id":9,"name":"Action Show","genres":[{"id":28,"name":"Action"}]})");
  ASSERT_TRUE(details(QStringLiteral("Action Show"), QStringLiteral("en"), MetadataType::series));
  service.answer("/3/search/movie", R"({"results":[{"id":3,"title":"Comedy"}]})");
  service.answer("/3/movie/3", R"({"id":3,"title":"Comedy","genres":[{"id":35}]})");
  ASSERT_TRUE(details(QStringLiteral("Comedy")));

  const QList<MetadataItem> movies = run(client->cachedTitlesWithGenre(MetadataType::movie, 28));
  ASSERT_EQ(movies.size(), 2);  // cached in two languages
  EXPECT_EQ(movies[0].id, 27205);
  EXPECT_EQ(movies[0].year, 2010);
  EXPECT_EQ(movies[0].posterUrl, "https://images.test/t/p/w500/poster.jpg");
  EXPECT_EQ(run(client->cachedTitlesWithGenre(MetadataType::series, 28)).size(), 1);
  // Genre 35 is cached, but on a movie only.
  EXPECT_TRUE(run(client->cachedTitlesWithGenre(MetadataType::series, 35)).isEmpty());
}

}  // namespace
}  // namespace torvane

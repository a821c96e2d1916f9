/*
 * Drives a MetadataClient against the fake service and a clock set by hand, and checks what leaves
 * the process, what is cached and for how long. Tests start client tasks, let run() finish them,
 * then compare the result with the service's call log; an unchanged call count is the proof that
 * an answer came from the cache or that a request was held back. Time limits are probed one
 * millisecond before and exactly at their end, so the clock steps in a test build on each other.
 */
#include <gtest/gtest.h>

#include "titles/metadata_cache_store.h"
#include "titles/metadata_service_origin.h"
#include "titles_test_support.h"

namespace torvane {
namespace {

using test::FakeMetadataService;
using Params = FakeMetadataService::Params;

// One body that covers several reductions: a credit with media_type "person" to drop, a field
// "extra" to strip, and no "deathday", which must come back as null.
const char* kPerson = R"({"id":7,"name":"Ann","biography":"b","combined_credits":{"cast":[
  {"id":1,"media_type":"movie","title":"A"},{"id":2,"media_type":"person","name":"skip"},
  {"id":3,"media_type":"tv","name":"B","extra":true}]}})";

class MetadataClientTest : public testing::Test, public test::MetadataFixture {
 protected:
  // Starts the request and waits for it, so it suits one-at-a-time checks; tests of parallel
  // requests call client->person() and keep the tasks.
  std::optional<Json> person(qint64 id) { return run(client->person(id, QStringLiteral("en"))); }
  void answerPeople() {
    // The same body answers each id, so a result's "id" is 7 whichever person was asked for; tests
    // tell them apart by path.
    for (int id = 1; id <= 9; ++id) service.answer("/3/person/" + std::to_string(id), kPerson);
  }
};

TEST_F(MetadataClientTest, AtMostThreeRequestsRunAndWaitersTakeTheFreedSlot) {
  answerPeople();
  service.hold();
  std::vector<QCoro::Task<std::optional<Json>>> calls;
  // All five are started before any is awaited. The service holds its answers, so the first three
  // keep their slots and the last two have to queue.
  for (int id = 1; id <= 5; ++id) calls.push_back(client->person(id, QStringLiteral("en")));
  // The service counts a request on arrival, before holding it, so three can be seen while none is
  // answered.
  ASSERT_TRUE(test::spinUntil([&] { return service.callCount() == 3; }));
  EXPECT_EQ(client->activeRequests(), 3);
  EXPECT_EQ(client->waitingRequests(), 2);

  // One answer goes out and frees one slot, which a waiter takes at once: 3 are still active and 5
  // - 4 = 1 is waiting.
  service.release(1);
  ASSERT_TRUE(test::spinUntil([&] { return service.callCount() == 4; }));
  EXPECT_EQ(client->activeRequests(), 3);
  EXPECT_EQ(client->waitingRequests(), 1);
  // The waiters went in the order they came.
  EXPECT_EQ(service.calls()[3].path, "/3/person/4");

  // The rest must drain before the tasks can finish; waiting for them while the service still held
  // its answers would never end.
  service.release(-1);
  for (auto& call : calls) EXPECT_TRUE(run(std::move(call)).has_value());
  EXPECT_EQ(client->activeRequests(), 0);
  EXPECT_EQ(service.callCount(), 5u);
}

TEST_F(MetadataClientTest, IdenticalRequestsShareOneFetch) {
  answerPeople();
  auto first = client->person(7, QStringLiteral("en"));
  // Started while the first is still unfinished, so this tests joining a running fetch rather than
  // reading a cached answer.
  auto second = client->person(7, QStringLiteral("en"));
  const std::optional<Json> a = run(std::move(first));
  const std::optional<Json> b = run(std::move(second));
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a, b);
  ASSERT_EQ(service.callCount(), 1u);
  const auto call = service.calls().front();
  EXPECT_EQ(call.path, "/3/person/7");
  // Compared as a list, so the order counts too: language first, the call's own parameters next,
  // the key last.
  EXPECT_EQ(call.params,
            (Params{{"language", "en"}, {"append_to_response", "combined_credits"}, {"api_key", "<key>"}}));
  EXPECT_EQ(call.accept, "application/json");
  // What is kept: the listed fields, and only the movie and tv credits, reduced.
  EXPECT_EQ(a->at("name"), "Ann");
  EXPECT_TRUE(a->at("deathday").is_null());
  // Three credits came in and the "person" one is gone, so index 1 is now the entry with id 3.
  ASSERT_EQ(a->at("credits").size(), 2u);
  EXPECT_EQ(a->at("credits")[1].at("name"), "B");
  EXPECT_FALSE(a->at("credits")[1].contains("extra"));
  EXPECT_TRUE(a->at("credits")[1].at("character").is_null());
}

TEST_F(MetadataClientTest, AnAnswerIsFreshForSixHours) {
  answerPeople();
  // Six hours are 21,600,000 ms, so an answer stored at 1,000,000 expires at 22,600,000;
  // 22,599,999 is the last fresh millisecond.
  clock.setMs(1000000);
  ASSERT_TRUE(person(7));
  clock.setMs(22599999);
  ASSERT_TRUE(person(7));
  EXPECT_EQ(service.callCount(), 1u);
  clock.setMs(22600000);  // expires equals now: stale
  ASSERT_TRUE(person(7));
  EXPECT_EQ(service.callCount(), 2u);
}

TEST_F(MetadataClientTest, AFailureServesTheCopyAndIsRememberedForAMinute) {
  answerPeople();
  ASSERT_TRUE(person(7));
  // Lands exactly on the expiry of the copy, so the first round below has to ask the service
  // again.
  clock.advanceMs(MetadataClient::kAnswerLifetimeMs);
  // Three kinds of failure: a good body with a bad status, valid JSON that is not an object, and
  // text that is not JSON. Each must yield the old copy.
  for (const auto& [what, body, status] :
       {std::tuple{"server error", kPerson, 500}, std::tuple{"a JSON list", "[1,2]", 200},
        std::tuple{"not JSON", "<html>", 200}}) {
    service.answer("/3/person/7", body, status);
    const size_t before = service.callCount();
    EXPECT_EQ(person(7)->at("name"), "Ann") << what;
    // Still inside the failure's lifetime, so the second read sends nothing and the round costs
    // one request.
    clock.advanceMs(MetadataClient::kFailureLifetimeMs - 1);
    EXPECT_EQ(person(7)->at("name"), "Ann") << what;
    EXPECT_EQ(service.callCount(), before + 1) << what;
    // Ends the remembered failure, so that the next round sends a request of its own.
    clock.advanceMs(1);
  }
  // Without a copy: none, remembered as well.
  service.answer("/3/person/8", "{}", 500);
  EXPECT_EQ(person(8), std::nullopt);
  EXPECT_EQ(person(8), std::nullopt);
  // Two reads, one request: a failure is remembered even when there is no copy to serve.
  EXPECT_EQ(service.callsTo("/3/person/8").size(), 1u);
}

TEST_F(MetadataClientTest, RefusalsForRatePauseEveryFamily) {
  // The pause is the Retry-After value kept between 60 and 86400 s: 5 becomes 60, 100000 becomes
  // 86400, 120 stays. No header, a date or two values give an hour. A refusal on a document pauses
  // for 60 s, whatever its header says.
  const struct {
    const char* what;
    httplib::Headers headers;
    bool document;
    qint64 pauseSeconds;
  } cases[] = {
      {"Retry-After 5", {{"Retry-After", "5"}}, false, 60},
      {"Retry-After 100000", {{"Retry-After", "100000"}}, false, 86400},
      {"Retry-After 120", {{"Retry-After", "120"}}, false, 120},
      {"no Retry-After", {}, false, 3600},
      {"a date", {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}, false, 3600},
      {"two values", {{"Retry-After", "5"}, {"Retry-After", "7"}}, false, 3600},
      {"on a document", {{"Retry-After", "5000"}}, true, 60},
  };
  answerPeople();
  service.answer("/3/search/movie", R"({"results":[]})");
  int caseIndex = 0;
  for (const auto& c : cases) {
    // Seven cases use ids 1 to 7, each asked for once, so the request after the pause cannot be
    // answered from the cache. Ids 8 and 9 are kept for the refused and paused calls.
    const qint64 freshId = ++caseIndex;
    // Two days outlast the longest pause of one day, so no case starts inside the pause of the one
    // before.
    clock.advanceSeconds(86400 * 2);
    service.answer("/3/trending/movie/week", "{}", 429, c.headers);
    service.answer("/3/person/9", "{}", 429, c.headers);
    // The clock moves only when told to, so this is also the time at which the refusal is handled.
    const qint64 refusedAt = clock.nowMs();
    if (c.document) {
      EXPECT_EQ(person(9), std::nullopt);
    } else {
      EXPECT_TRUE(run(client->trending(MetadataType::movie, QStringLiteral("en"), true)).isEmpty());
    }
    EXPECT_EQ(client->pausedUntil(), refusedAt + c.pauseSeconds * 1000) << c.what;

    // Nothing of any family leaves while paused.
    const size_t before = service.callCount();
    // The last millisecond of the pause; a person, trending and details are each tried.
    clock.setMs(refusedAt + c.pauseSeconds * 1000 - 1);
    EXPECT_EQ(person(8), std::nullopt) << c.what;
    EXPECT_TRUE(run(client->trending(MetadataType::movie, QStringLiteral("en"), true)).isEmpty());
    EXPECT_EQ(run(client->details(MetadataType::movie, QStringLiteral("Heat"), QStringLiteral("en"))),
              std::nullopt);
    // The unchanged count is the real check here: the search has no results and trending still
    // answers 429, so those two would come back empty even if they had been sent.
    EXPECT_EQ(service.callCount(), before) << c.what;
    // At the end time itself requests go out again.
    clock.advanceMs(1);
    EXPECT_TRUE(person(freshId)) << c.what;
    EXPECT_EQ(service.callCount(), before + 1) << c.what;
  }
}

TEST_F(MetadataClientTest, WithoutAKeyNothingLeaves) {
  answerPeople();
  ASSERT_TRUE(person(7));  // a cached copy
  client = makeClient();   // a new run: no key known yet
  key.reset();
  keyLookups = 0;
  // Trending has a usable answer, so an empty list below means that it was not asked for.
  service.answer("/3/trending/movie/week", R"({"results":[{"id":1,"title":"T"}]})");
  // The copy of person 7 has now expired, so serving it shows that a missing key falls back to old
  // data.
  clock.advanceMs(MetadataClient::kAnswerLifetimeMs);

  EXPECT_EQ(person(7)->at("name"), "Ann");  // the expired copy
  EXPECT_EQ(person(8), std::nullopt);
  EXPECT_TRUE(run(client->trending(MetadataType::movie, QStringLiteral("en"), false)).isEmpty());
  EXPECT_EQ(run(client->details(MetadataType::movie, QStringLiteral("Heat"), QStringLiteral("en"))),
            std::nullopt);
  // The one call is the fetch made while the key was still known.
  EXPECT_EQ(service.callCount(), 1u);
  // Four reads cost one lookup, because the missing key is itself remembered.
  EXPECT_EQ(keyLookups, 1);

  // The key exists from here on, but the client does not notice until its retry time is over.
  key = QString::fromLatin1(FakeMetadataService::kKey);
  clock.advanceMs(MetadataClient::kNoKeyRetryMs - 1);
  EXPECT_EQ(person(8), std::nullopt);
  EXPECT_EQ(keyLookups, 1);
  clock.advanceMs(1);
  EXPECT_TRUE(person(8));
  EXPECT_EQ(keyLookups, 2);
  EXPECT_EQ(service.callCount(), 2u);
}

TEST_F(MetadataClientTest, AKeyRefusedOnDetailsIsNotUsedForAnHour) {
  answerPeople();
  // The refusal comes from the search, the first step of a details call.
  service.answer("/3/search/movie", "{}", 401);
  EXPECT_EQ(run(client->details(MetadataType::movie, QStringLiteral("Heat"), QStringLiteral("en"))),
            std::nullopt);
  EXPECT_EQ(keyLookups, 1);
  const size_t before = service.callCount();
  clock.advanceMs(MetadataClient::kRefusedKeyRetryMs - 1);
  // While the key is set aside, person requests are held back too, and the key is not looked up
  // again.
  EXPECT_EQ(person(7), std::nullopt);
  EXPECT_EQ(service.callCount(), before);
  EXPECT_EQ(keyLookups, 1);
  clock.advanceMs(1);
  // The provider still returns the same key, and it is used again once the wait is over.
  EXPECT_TRUE(person(7));
  EXPECT_EQ(keyLookups, 2);

  // On a document, a refusal is only a failure: the key stays.
  service.answer("/3/person/8", "{}", 403);
  EXPECT_EQ(person(8), std::nullopt);
  // Had the 403 set the key aside, this request would not have left.
  EXPECT_TRUE(person(6));
  EXPECT_EQ(keyLookups, 2);
}

TEST_F(MetadataClientTest, DocumentsAreCachedPerParameters) {
  // Thirteen elements, of which the first ten are kept. Most lack a title and are kept all the
  // same.
  service.answer("/3/discover/movie", R"({"page":1,"total_pages":3,"results":[
    {"id":1,"title":"a"},{"id":2},{"id":3},{"id":4},{"id":5},{"id":6},{"id":7},{"id":8},{"id":9},{"id":10},
    {"id":11},"not an object",{"id":12}]})");
  const std::optional<Json> one = run(client->discover(MetadataType::movie, {28}, 1, QStringLiteral("en")));
  const std::optional<Json> two =
      run(client->discover(MetadataType::movie, {28, 12}, 2, QStringLiteral("en")));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->at("results").size(), 10u);
  EXPECT_EQ(one->at("total_pages"), 3);
  // The first result arrived with two keys and leaves with eleven.
  EXPECT_EQ(one->at("results")[0].size(), 11u);  // the listed keys, null where absent
  const auto calls = service.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].params, (Params{{"language", "en"},
                                     {"with_genres", "28"},
                                     {"page", "1"},
                                     {"sort_by", "popularity.desc"},
                                     {"include_adult", "false"},
                                     {"api_key", "<key>"}}));
  // Several genres are joined with '|' in the order given.
  EXPECT_EQ(calls[1].param("with_genres"), "28|12");
  // The parameters are part of the key in their JSON form: a single genre is the number 28,
  // several are the string "28|12".
  EXPECT_TRUE(client->cacheKeys().contains(
      R"(document|discover/movie|en|{"with_genres":28,"page":1,"sort_by":"popularity.desc","include_adult":false})"));
  EXPECT_TRUE(client->cacheKeys().contains(
      R"(document|discover/movie|en|{"with_genres":"28|12","page":2,"sort_by":"popularity.desc","include_adult":false})"));

  service.answer("/3/tv/5/season/2",
                 R"({"id":50,"episodes":[{"episode_number":1,"name":"E1"},{"episode_number":2}]})");
  const QList<Json> episodes = run(client->seasonEpisodes(5, 2, QStringLiteral("de")));
  ASSERT_EQ(episodes.size(), 2);
  EXPECT_EQ(episodes[0].at("name"), "E1");
  // A request with no parameters of its own has a key without the last part, and the language
  // keeps "de" apart from other languages.
  EXPECT_TRUE(client->cacheKeys().contains("document|tv/5/season/2|de"));
  // Season 3 has no answer set, so the service sends 404 and the list is empty.
  EXPECT_TRUE(run(client->seasonEpisodes(5, 3, QStringLiteral("de"))).isEmpty());
}

TEST_F(MetadataClientTest, TrendingKeepsTenItemsAndFallsBackToTheCachedOnes) {
  Json results = Json::array();
  for (int i = 1; i <= 12; ++i)
    results.push_back({{"id", i},
                       {"name", "Show " + std::to_string(i)},
                       {"first_air_date", "2019-05-01"},
                       {"poster_path", "/p.jpg"}});
  results.insert(results.begin(), Json{{"id", 0}, {"name", "  "}});  // blank: dropped
  service.answer("/3/trending/tv/week", dumpJsonUtf8(Json{{"results", results}}).toStdString());
  const QList<MetadataItem> items = run(client->trending(MetadataType::series, QStringLiteral("en"), false));
  // The blank entry is dropped before the count: Show 1 to Show 10 remain, not nine shows.
  ASSERT_EQ(items.size(), 10);
  EXPECT_EQ(items[0].title, "Show 1");
  EXPECT_EQ(items[0].year, 2019);
  // The address is the image base, a size folder and the poster path joined.
  EXPECT_EQ(items[0].posterUrl, "https://images.test/t/p/w500/p.jpg");
  EXPECT_EQ(items[0].type, MetadataType::series);
  EXPECT_EQ(service.calls().front().path, "/3/trending/tv/week");

  // Equal items with no new call: this read came from the cache.
  EXPECT_EQ(run(client->trending(MetadataType::series, QStringLiteral("en"), false)), items);
  EXPECT_EQ(service.callCount(), 1u);
  // Forced: fetched although fresh; an empty answer gives the cached items again.
  service.answer("/3/trending/tv/week", R"({"results":[]})");
  // An empty result list must not replace the good items already held.
  EXPECT_EQ(run(client->trending(MetadataType::series, QStringLiteral("en"), true)), items);
  EXPECT_EQ(service.callCount(), 2u);
  // Shortly after the empty answer an unforced read still gives the old items and sends nothing.
  clock.advanceMs(MetadataClient::kFailureLifetimeMs - 1);
  EXPECT_EQ(run(client->trending(MetadataType::series, QStringLiteral("en"), false)), items);
  EXPECT_EQ(service.callCount(), 2u);
}

// The key travels in every request address; it must not travel into any text.
TEST_F(MetadataClientTest, TheKeyAppearsInNoErrorOrMessage) {
  QStringList messages;
  // Qt takes a plain function pointer as handler, so the lambda cannot capture; it reaches the
  // local list through this static pointer.
  static QStringList* sink = nullptr;
  sink = &messages;
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& text) { sink->push_back(text); });
  std::vector<std::string> errors;
  auto attempt = [&](const QString& origin) {
    // A separate client without a key provider; the key is passed to httpGet directly, so each
    // attempt carries it in its address.
    MetadataClient other({origin, {}}, MetadataClient::KeyProvider(), clock, nullptr);
    try {
      run(other.httpGet(QStringLiteral("person/1"), QString::fromLatin1(FakeMetadataService::kKey),
                        Json::object()));
    } catch (const std::exception& error) {
      errors.push_back(error.what());
    }
  };
  service.answer("/3/person/1", "{}", 401);
  attempt(service.origin());
  // Valid JSON, but a list where an object is expected, which is a different error from the 401
  // before it.
  service.answer("/3/person/1", "[]");
  attempt(service.origin());
  attempt(QStringLiteral("http://127.0.0.1:1"));      // refused
  attempt(QStringLiteral("http://example.invalid"));  // plain http off loopback: not sent
  // A failed search through the normal client, to catch log messages rather than exceptions.
  service.answer("/3/search/movie", "{}", 500);
  run(client->details(MetadataType::movie, QStringLiteral("Heat"), QStringLiteral("en")));
  // Restored before the checks, since a failing one may return early and leave the handler writing
  // to a list that is gone.
  qInstallMessageHandler(previous);

  // Each of the four attempts must have thrown; with fewer errors the search for the key would
  // prove less than it seems to.
  ASSERT_EQ(errors.size(), 4u);
  for (const std::string& text : errors) EXPECT_EQ(text.find(FakeMetadataService::kKey), std::string::npos);
  for (const QString& text : messages) EXPECT_FALSE(text.contains(QLatin1String(FakeMetadataService::kKey)));
  // Two direct attempts and one search reached the service; the other two went to different
  // origins.
  EXPECT_EQ(service.callCount(), 3u);
}

TEST(MetadataServiceOrigin, OnlySafeOriginsAreUsed) {
  // Pairs of input and expected origin, where an empty string means refused. Outer spaces and the
  // trailing slash go, while a port and a base path stay. Plain http is accepted for loopback
  // names alone; other schemes, user names, queries and text without a scheme are refused.
  const std::pair<const char*, const char*> cases[] = {
      {"https://api.themoviedb.org", "https://api.themoviedb.org"},
      {" https://api.example.org/ ", "https://api.example.org"},
      {"https://host:8443/base/", "https://host:8443/base"},
      {"http://127.0.0.1:5000", "http://127.0.0.1:5000"},
      {"http://localhost", "http://localhost"},
      {"http://api.example.org", ""},
      {"ftp://api.example.org", ""},
      {"https://user:pw@api.example.org", ""},
      {"https://api.example.org/?q=1", ""},
      {"api.example.org", ""},
      {"", ""},
  };
  for (const auto& [text, origin] : cases) EXPECT_EQ(metadataServiceOrigin(text), origin) << text;
}

}  // namespace
}  // namespace torvane

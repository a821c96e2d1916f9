/*
 * Tests how the trending lists are fetched, matched to local catalogue rows, stored as JSON in the
 * preferences and read back. Each test starts from one movie and one series in a temporary
 * database and canned answers for both lists; load() then runs the cache to its end. Freshness is
 * steered through the fake clock, and counting the requests to the two trending paths shows
 * whether a result came from the stored text, the client's own cache or the service.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "accounts/account_keys.h"
#include "catalogue/catalogue_database.h"
#include "core/preference_keys.h"
#include "platform/preferences_store.h"
#include "titles/metadata_cache_store.h"
#include "titles/trending_catalogue_cache.h"
#include "titles_test_support.h"

namespace torvane {
namespace {

// Only the first movie has a row in the fixture's database, so the second shows what happens to an
// unmatched title.
const char* kMovies = R"({"results":[{"id":1,"title":"Arrival","release_date":"2016-09-02"},
  {"id":2,"title":"Unknown Film","release_date":"2020-01-01"}]})";
const char* kSeries = R"({"results":[{"id":3,"name":"Dark","first_air_date":"2017-12-01"}]})";

// A key source without the fixture's counter, for a client that a test builds itself.
QCoro::Task<std::optional<QString>> serviceKey() {
  co_return QString::fromLatin1(test::FakeMetadataService::kKey);
}

// The base MetadataFixture is constructed before the members below, so dir, clock and client exist
// when the preferences, the database and the cache are built from them.
class TrendingCatalogueTest : public testing::Test, public test::MetadataFixture {
 protected:
  TrendingCatalogueTest() {
    // The revision has to be set before the first load, because a catalogue is stored together
    // with the revision it was matched against.
    EXPECT_TRUE(preferences.setString(PreferenceKeys::contentCatalogRevision, QStringLiteral("rev-1")));
    MoviesCompanion movie;
    movie.streamId = QStringLiteral("m-100");
    // The local names differ from the service's titles on purpose: matching must see through dots,
    // a year and a quality tag here, and a year in brackets for the series.
    movie.name = QStringLiteral("Arrival.2016.1080p");
    SeriesCompanion series;
    series.seriesId = QStringLiteral("s-200");
    series.name = QStringLiteral("Dark (2017)");
    run(database->insertAll(std::vector<MoviesCompanion>{movie}));
    run(database->insertAll(std::vector<SeriesCompanion>{series}));
    service.answer("/3/trending/movie/week", kMovies);
    service.answer("/3/trending/tv/week", kSeries);
  }

  PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.sqlite"))};
  std::shared_ptr<CatalogueDatabase> database =
      std::make_shared<CatalogueDatabase>(dir.filePath(QStringLiteral("velmora.sqlite")));
  TrendingCatalogueCache cache{*client, preferences, clock};
  const QString scope = serverUserKey(QStringLiteral("http://host:8080"), QStringLiteral("user"));
  const QString en = QStringLiteral("en");

  TrendingCatalogue load(bool force = false) { return run(cache.load(scope, database, force, en)); }
  std::optional<QString> storedText() { return preferences.getString(trendingCatalogueKey(scope, en)); }
  // Adds up just the two trending paths, so one full refresh counts as 2 and other requests don't
  // disturb the number.
  size_t trendingCalls() const {
    return service.callsTo("/3/trending/movie/week").size() + service.callsTo("/3/trending/tv/week").size();
  }
};

TEST_F(TrendingCatalogueTest, KeysAndStoredForm) {
  // The literal pins the key, so a changed derivation shows up here instead of leaving stored
  // catalogues unread.
  EXPECT_EQ(
      trendingCatalogueKey(serverUserKey(QStringLiteral("http://Host:8080/"), QStringLiteral(" User ")), en),
      "trending_catalog_v1_479d9aea71f85516e009cb17|en");

  clock.setMs(1700000000000);
  const TrendingCatalogue catalogue = load();
  ASSERT_EQ(catalogue.movies.size(), 2);
  EXPECT_EQ(catalogue.movies[0].localId, "m-100");
  EXPECT_EQ(catalogue.movies[1].localId, std::nullopt);  // kept, unmatched
  ASSERT_EQ(catalogue.series.size(), 1);
  EXPECT_EQ(catalogue.series[0].localId, "s-200");
  EXPECT_EQ(catalogue.revision, "rev-1");
  EXPECT_EQ(catalogue.savedAt, 1700000000000);

  const Json stored = *parseJson(*storedText());
  std::vector<std::string> keys;
  for (const auto& [key, value] : stored.items()) keys.push_back(key);
  // Vectors are compared, so the order of the JSON members counts as well as their names.
  EXPECT_EQ(keys, (std::vector<std::string>{"movies", "series", "revision", "savedAt"}));
  std::vector<std::string> entryKeys;
  for (const auto& [key, value] : stored.at("movies")[0].items()) entryKeys.push_back(key);
  EXPECT_EQ(entryKeys.back(), "localId");
  EXPECT_EQ(entryKeys.size(), 9u);
  EXPECT_EQ(TrendingCatalogue::fromJson(stored), catalogue);
  EXPECT_EQ(cache.readStored(scope, en), catalogue);
}

TEST_F(TrendingCatalogueTest, AFreshStoredCatalogueNeedsNoRequest) {
  load();
  ASSERT_EQ(trendingCalls(), 2u);
  // Five hours, or 18,000,000 ms, is still within the stored catalogue's fresh period.
  clock.advanceMs(5 * 3600 * 1000);
  EXPECT_EQ(load().movies.size(), 2);
  EXPECT_EQ(trendingCalls(), 2u);
  // Forced: the lists are fetched again although their cache entries are fresh.
  load(true);
  EXPECT_EQ(trendingCalls(), 4u);
}

TEST_F(TrendingCatalogueTest, AStoredCatalogueWithAnEmptyListIsRebuiltAndRematched) {
  service.answer("/3/trending/tv/week", R"({"results":[]})");
  EXPECT_TRUE(load().series.isEmpty());
  EXPECT_EQ(trendingCalls(), 2u);
  // Young, but one list is empty: rebuilt (the movie list still comes from the client's cache).
  clock.advanceMs(MetadataClient::kFailureLifetimeMs);
  service.answer("/3/trending/tv/week", kSeries);
  EXPECT_EQ(load().series.size(), 1);
  EXPECT_EQ(trendingCalls(), 3u);

  // A new run whose client gets no movies: the stored ones are matched again, against the rows
  // of now.
  MetadataClient next(
      {service.origin(), QStringLiteral("https://images.test")}, [] { return serviceKey(); }, clock, nullptr);
  // This client has no cache store and has fetched nothing yet, so both lists are requested again
  // and the count goes from 3 to 5.
  TrendingCatalogueCache nextCache(next, preferences, clock);
  service.answer("/3/trending/movie/week", R"({"results":[]})");
  // The row keeps its name but gets a new id, so a local id copied from the stored catalogue would
  // still read m-100.
  run(database->rawExecute(QStringLiteral("UPDATE movies SET stream_id = 'm-101'")));
  // Ages the stored catalogue past its fresh period, otherwise load() could return it without a
  // refresh.
  clock.advanceMs(TrendingCatalogueCache::kFreshForMs);
  const TrendingCatalogue catalogue = run(nextCache.load(scope, database, false, en));
  EXPECT_EQ(trendingCalls(), 5u);
  ASSERT_EQ(catalogue.movies.size(), 2);
  EXPECT_EQ(catalogue.movies[0].item.title, "Arrival");
  EXPECT_EQ(catalogue.movies[0].localId, "m-101");
  EXPECT_EQ(catalogue.series.size(), 1);
}

TEST_F(TrendingCatalogueTest, ACatalogueSyncDropsTheLocalIds) {
  const TrendingCatalogue matched = load();
  EXPECT_TRUE(preferences.setString(PreferenceKeys::contentCatalogRevision, QStringLiteral("rev-2")));
  // Reading under another revision keeps the items but clears what depended on the old rows: the
  // local ids, the revision and the save time.
  const TrendingCatalogue stored = cache.readStored(scope, en);
  ASSERT_EQ(stored.movies.size(), 2);
  EXPECT_EQ(stored.movies[0].item, matched.movies[0].item);
  EXPECT_EQ(stored.movies[0].localId, std::nullopt);
  EXPECT_EQ(stored.series[0].localId, std::nullopt);
  EXPECT_EQ(stored.revision, "");
  EXPECT_EQ(stored.savedAt, 0);
  // The next load matches again.
  EXPECT_EQ(load().movies[0].localId, "m-100");
  EXPECT_EQ(cache.readStored(scope, en).revision, "rev-2");
}

TEST_F(TrendingCatalogueTest, ASyncDuringTheRefreshWritesNothing) {
  load();
  const std::optional<QString> before = storedText();
  // The client's cached answers must have run out, or the refresh would finish without reaching
  // the held service.
  clock.advanceMs(MetadataClient::kAnswerLifetimeMs);
  service.hold();
  auto loading = cache.load(scope, database, false, en);
  // Two calls come from the first load and two from this refresh, so at four both requests are
  // waiting and the revision can change in the middle.
  ASSERT_TRUE(test::spinUntil([&] { return service.callCount() >= 4; }));
  EXPECT_TRUE(preferences.setString(PreferenceKeys::contentCatalogRevision, QStringLiteral("rev-2")));
  service.release(-1);
  const TrendingCatalogue returned = run(std::move(loading));
  EXPECT_EQ(returned.revision, "rev-1");  // the stored catalogue, as read when the refresh began
  EXPECT_EQ(returned.movies[0].localId, "m-100");
  // The raw text is compared, so even a rewrite with nothing but a new save time would fail.
  EXPECT_EQ(storedText(), before);
}

TEST_F(TrendingCatalogueTest, KeepsFifteenOtherCatalogues) {
  // Makes other00 to other16, two more than may stay beside the catalogue that load() writes.
  for (int i = 0; i < 17; ++i)
    EXPECT_TRUE(preferences.setString(
        PreferenceKeys::trendingCatalogPrefix + QStringLiteral("other%1|en").arg(i, 2, 10, QLatin1Char('0')),
        "{}"));
  EXPECT_TRUE(preferences.setString(QStringLiteral("unrelated"), "x"));
  load();
  QStringList kept;
  for (const QString& key : preferences.keys()) {
    if (key.startsWith(PreferenceKeys::trendingCatalogPrefix)) kept.push_back(key);
  }
  // Fifteen others and the one just stored; other15 and other16 are gone, and keys outside the
  // prefix are left alone.
  EXPECT_EQ(kept.size(), 16);
  EXPECT_TRUE(kept.contains(trendingCatalogueKey(scope, en)));
  EXPECT_TRUE(kept.contains(PreferenceKeys::trendingCatalogPrefix + "other14|en"));
  EXPECT_FALSE(kept.contains(PreferenceKeys::trendingCatalogPrefix + "other15|en"));
  EXPECT_FALSE(kept.contains(PreferenceKeys::trendingCatalogPrefix + "other16|en"));
  EXPECT_TRUE(preferences.contains(QStringLiteral("unrelated")));
}

TEST_F(TrendingCatalogueTest, LoadsShareOneRefreshAndNeverFail) {
  // Both loads start before either is awaited, so the second finds the first still under way and
  // the two lists are fetched once.
  auto first = cache.load(scope, database, false, en);
  auto second = cache.load(scope, database, false, en);
  EXPECT_EQ(run(std::move(first)), run(std::move(second)));
  EXPECT_EQ(trendingCalls(), 2u);

  // An empty scope touches nothing.
  EXPECT_EQ(run(cache.load(QString(), database, true, en)), TrendingCatalogue());
  // The count stays at 2 although the load was forced.
  EXPECT_EQ(trendingCalls(), 2u);

  // A failing database ends in the stored catalogue.
  clock.advanceMs(MetadataClient::kAnswerLifetimeMs);
  // A directory is passed where a database file is expected, so SQLite can't open it.
  auto broken = std::make_shared<CatalogueDatabase>(dir.path());
  EXPECT_EQ(run(cache.load(scope, broken, true, en)), cache.readStored(scope, en));

  // A stored text that is not JSON reads as the empty catalogue.
  EXPECT_TRUE(preferences.setString(trendingCatalogueKey(scope, en), QStringLiteral("not json")));
  EXPECT_EQ(cache.readStored(scope, en), TrendingCatalogue());
}

}  // namespace
}  // namespace torvane

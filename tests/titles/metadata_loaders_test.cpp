/*
 * Checks the loaders that fill a card or a series screen with metadata, using views that record
 * what they are given. A loader reads the title and language from the view, hands over the cached
 * record first and then the fetched one. Since the view can change or go away while a request is
 * out, tests hold the service, alter the view, and then release the answer to see whether it is
 * still applied. Views are held by shared pointer, and tests read them after the load has
 * finished.
 */
#include <gtest/gtest.h>

#include "titles/metadata_loaders.h"
#include "titles_test_support.h"

namespace torvane {
namespace {

struct Card : MetadataCardView {
  bool mounted = true;
  QString language = QStringLiteral("en");
  QString title = QStringLiteral("Heat (1995)");
  bool live = false;
  // An empty title stands for a cleared record, so resets are counted along with real records.
  std::vector<std::pair<std::optional<QString>, bool>> shown;  // title of each record set, redraw

  bool isMounted() const override { return mounted; }
  QString languageTag() const override { return language; }
  MetadataType cardType() const override { return MetadataType::movie; }
  QString cardTitle() const override { return title; }
  bool isLive() const override { return live; }
  void setRecord(std::optional<MetadataDetails> record, bool redraw) override {
    shown.emplace_back(record ? std::optional<QString>(record->title()) : std::nullopt, redraw);
  }
};

// The season list grows by one for every applySeasonMetadata call, so its size shows whether a
// late answer got through.
struct Series : SeriesMetadataView {
  bool mounted = true;
  QString language = QStringLiteral("en");
  QString season = QStringLiteral("2");
  // Empty until the first applySeriesMetadata call, after which record() returns the latest one.
  std::optional<MetadataDetails> current;
  QStringList applied;
  std::vector<std::pair<QString, QMap<int, Json>>> seasons;

  bool isMounted() const override { return mounted; }
  QString languageTag() const override { return language; }
  QString seriesName() const override { return QStringLiteral("Dark"); }
  void applySeriesMetadata(const MetadataDetails& record) override {
    current = record;
    applied.push_back(record.title());
  }
  std::optional<MetadataDetails> record() const override { return current; }
  QString selectedSeasonKey() const override { return season; }
  void applySeasonMetadata(const QString& key, const QMap<int, Json>& episodes) override {
    seasons.emplace_back(key, episodes);
  }
};

class MetadataLoadersTest : public testing::Test, public test::MetadataFixture {
 protected:
  // Answers for the card's default title "Heat (1995)". They are registered before each test body,
  // as a new fixture is built for every test.
  MetadataLoadersTest() {
    service.answer("/3/search/movie",
                   R"({"results":[{"id":949,"title":"Heat","release_date":"1995-12-15"}]})");
    service.answer("/3/movie/949", R"({"id":949,"title":"Heat"})");
  }
};

TEST_F(MetadataLoadersTest, ACardShowsTheCachedRecordThenTheFreshOne) {
  auto card = std::make_shared<Card>();
  run(loadCardMetadata(card, *client));
  ASSERT_EQ(card->shown.size(), 2u);
  EXPECT_EQ(card->shown[0],
            (std::pair<std::optional<QString>, bool>{std::nullopt, false}));  // forgotten, no redraw
  EXPECT_EQ(card->shown[1], (std::pair<std::optional<QString>, bool>{"Heat", true}));
  // The same request again: nothing happens.
  run(loadCardMetadata(card, *client));
  EXPECT_EQ(card->shown.size(), 2u);

  // Another language: the cached record of that language (none), then the fresh one.
  card->language = QStringLiteral("de");
  run(loadCardMetadata(card, *client));
  // Two more entries on top of the first two: one for the cache step and one for the fetched
  // record.
  EXPECT_EQ(card->shown.size(), 4u);

  // A live card forgets its record and asks for nothing.
  card->live = true;
  const size_t calls = service.callCount();
  run(loadCardMetadata(card, *client));
  EXPECT_EQ(card->shown.back().first, std::nullopt);
  EXPECT_EQ(service.callCount(), calls);
}

TEST_F(MetadataLoadersTest, ALateAnswerForAnotherRequestIsDropped) {
  auto card = std::make_shared<Card>();
  service.hold();
  auto loading = loadCardMetadata(card, *client);
  // The load has already started without run(). Waiting for its search to arrive makes sure that
  // the change below happens while a request is really out.
  ASSERT_TRUE(test::spinUntil([&] { return service.callCount() == 1; }));
  // Must be set before the release: the loader finds that the card now belongs to another request
  // and drops its answer.
  card->lookupKey = QStringLiteral("another title");
  service.release(-1);
  run(std::move(loading));
  EXPECT_EQ(card->shown.size(), 1u);  // only the reset

  // An unmounted screen applies nothing either.
  card->mounted = false;
  card->title = QStringLiteral("Heat");
  run(loadCardMetadata(card, *client));
  // The new title adds one entry, the reset made before fetching. A fetched record would have been
  // a third.
  EXPECT_EQ(card->shown.size(), 2u);
}

TEST_F(MetadataLoadersTest, SeriesDetailsBringTheSelectedSeason) {
  service.answer("/3/search/tv", R"({"results":[{"id":70523,"name":"Dark"}]})");
  service.answer("/3/tv/70523", R"({"id":70523,"name":"Dark"})");
  // Episode 1 appears twice, episode 2 has its number as text and episode 3 as 3.0. The text one
  // is left out, the whole decimal is accepted, and the later duplicate replaces the earlier.
  service.answer("/3/tv/70523/season/2", R"({"id":1,"episodes":[{"episode_number":1,"name":"a"},
    {"episode_number":"2","name":"text number"},{"episode_number":3.0,"name":"c"},{"episode_number":1,"name":"later"}]})");
  auto screen = std::make_shared<Series>();
  run(loadSeriesMetadata(screen, *client, QStringLiteral("en")));
  // The season is requested as a follow-up of the series record, so its answer is awaited
  // separately from the load.
  settle();
  EXPECT_EQ(screen->applied, QStringList{"Dark"});
  ASSERT_EQ(screen->seasons.size(), 1u);  // the cached step had no record yet
  EXPECT_EQ(screen->seasons[0].first, "2");
  EXPECT_EQ(screen->seasons[0].second.keys(), (QList<int>{1, 3}));
  EXPECT_EQ(screen->seasons[0].second.value(1).at("name"), "later");

  // A newer season request wins over an older one.
  service.answer("/3/tv/70523/season/4", R"({"id":4,"episodes":[{"episode_number":1}]})");
  service.hold();
  screen->season = QStringLiteral("4");
  auto older = loadSeasonMetadata(screen, *client);
  // Changed between the two calls, so that when the answers come the older load is neither the
  // latest request nor for the selected season.
  screen->season = QStringLiteral("5");
  auto newer = loadSeasonMetadata(screen, *client);
  service.release(-1);
  run(std::move(older));
  run(std::move(newer));
  EXPECT_EQ(screen->seasons.size(), 1u);  // season 4 dropped, season 5 has no episodes
  // One request from the series load above and one from each of the two calls here.
  EXPECT_EQ(screen->seasonRequests, 3);
}

}  // namespace
}  // namespace torvane

/*
 * Checks what the home screen shows in its two trending rows while a stored catalogue, a metadata
 * load and a language change compete for them. The fixture stores an account and a small local
 * catalogue; a test then writes a trending catalogue under that account's scope and a language,
 * and opens the home screen. Tests that need the stored copy to stay in view hold the metadata
 * service before opening, because the load starts with the screen. Releasing the service, pressing
 * Retry or switching language afterwards shows which result the screen accepts.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include "accounts/account_keys.h"
#include "accounts/server_address.h"
#include "core/app_language.h"
#include "home_fixture.h"
#include "library/widgets/home_rail_view.h"
#include "library/widgets/trending_row.h"
#include "library/widgets/trending_row_model.h"
#include "platform/async.h"
#include "platform/preferences_store.h"

namespace torvane {
namespace {

using test::HomeTest;

// The second member is left empty, so an entry has no local row unless a test sets localId itself,
// as the last test does.
TrendingEntry entry(MetadataType type, qint64 id, const QString& title) {
  MetadataItem item;
  item.id = id;
  item.type = type;
  item.title = title;
  return {item, std::nullopt};
}

class HomeTrendingTest : public HomeTest {
 public:
  // The base set-up runs first because the account and the catalogue are written into what it
  // prepares. The account uses the same address that scope() builds its key from.
  void SetUp() override {
    HomeTest::SetUp();
    storeAccount(iptvUrl());
    writeFixtureCatalogue();
  }
  // The address is normalised before it is joined with the user name. The key has to match the one
  // the screen builds for the signed-in account, or the stored catalogue would not be found and
  // the waits for it would time out.
  QString scope() { return serverUserKey(normalizeServerUrl(iptvUrl()), QStringLiteral("demo")); }
  // Stores a catalogue matched against the current revision, saved now.
  void storeTrending(const QString& language, QList<TrendingEntry> movies, QList<TrendingEntry> series) {
    // The save time is now, so age does not count against the copy. What still makes the screen
    // ask the service is an empty list: in the language test the English catalogue has no series
    // and is not fresh, while the German one has both lists and is.
    TrendingCatalogue catalogue{std::move(movies), std::move(series), QStringLiteral("legacy"),
                                QDateTime::currentMSecsSinceEpoch()};
    // A failed ASSERT here leaves this helper and not the calling test, which would go on without
    // a stored catalogue.
    ASSERT_TRUE(prefs().setString(trendingCatalogueKey(scope(), language), dumpJson(catalogue.toJson())));
  }
  // Ids and titles count from 1, so a prefix of "Stored " and a count of 3 give "Stored 1" to
  // "Stored 3" in rank order.
  static QList<TrendingEntry> movies(const QString& prefix, int count) {
    QList<TrendingEntry> out;
    for (int i = 1; i <= count; ++i) out << entry(MetadataType::movie, i, prefix + QString::number(i));
    return out;
  }
  static QStringList titles(const QList<TrendingEntry>& entries) {
    QStringList out;
    for (const TrendingEntry& e : entries) out << e.item.title;
    return out;
  }
};

TEST_F(HomeTrendingTest, StoredMoviesThenALoadWithoutSeries) {
  // The series list is left empty on purpose: the movies row has something to show at once, while
  // the series part has to fall back to its placeholder.
  storeTrending(QStringLiteral("en"), movies(QStringLiteral("Stored "), 3), {});
  // Held before the screen opens, so the stored copy stays up for as long as the checks below need
  // it.
  metadata->hold();
  HomeScreen* home = openHome();
  ASSERT_TRUE(test::waitUntil([&] { return home->trending().movies.size() == 3; }));
  EXPECT_TRUE(home->showingStoredTrending());
  TrendingRow* row = home->trendingMoviesRow();
  EXPECT_TRUE(row->isVisible());
  EXPECT_EQ(row->titleLabel()->text(), "Trending Movies");
  ASSERT_EQ(row->model()->rowCount(), 3);
  // Model rows count from 0 and ranks from 1, so row 2 carries rank 3 in both the badge and the
  // accessible text.
  const QModelIndex third = row->model()->index(2);
  EXPECT_EQ(third.data(TrendingRowModel::RankRole).toString(), "#3");
  EXPECT_EQ(third.data(Qt::AccessibleTextRole).toString(), "3. Stored 3");
  // Series: the placeholder's progress bar while the stored copy shows.
  EXPECT_FALSE(home->trendingSeriesRow()->isVisible());
  EXPECT_TRUE(home->trendingSeriesPlaceholder()->isVisible());
  EXPECT_TRUE(home->trendingSeriesProgress()->isVisible());
  EXPECT_FALSE(home->trendingSeriesRetry()->isVisible());

  // The movie list is the one given an answer here, and before the release, so the held load ends
  // with one movie and no series. That end replaces the progress bar with the message and the
  // Retry button.
  metadata->answer("/3/trending/movie/week", R"({"results":[{"id":77,"title":"Fresh One"}]})");
  metadata->release(-1);
  ASSERT_TRUE(test::waitUntil([&] { return !home->showingStoredTrending(); }, 20000));
  EXPECT_EQ(titles(home->trending().movies), QStringList{"Fresh One"});
  EXPECT_TRUE(home->trendingSeriesPlaceholder()->isVisible());
  EXPECT_FALSE(home->trendingSeriesProgress()->isVisible());
  EXPECT_EQ(home->trendingSeriesMessage()->text(), "Unable to load trending series");
  ASSERT_TRUE(home->trendingSeriesRetry()->isVisible());
  EXPECT_EQ(home->trendingSeriesRetry()->text(), "Retry");

  // Retry forces a new load: the lists are asked again although the client has them cached.
  const size_t asked = metadata->callsTo("/3/trending/tv/week").size();
  // The number of calls was taken before the click, so one further request is enough to pass,
  // however many the first load made.
  test::click(home->trendingSeriesRetry());
  ASSERT_TRUE(
      test::waitUntil([&] { return metadata->callsTo("/3/trending/tv/week").size() > asked; }, 20000));
  ASSERT_TRUE(test::waitUntil([&] { return !home->showingStoredTrending(); }, 20000));
}

TEST_F(HomeTrendingTest, SeriesAloneShowOnlyTheirRow) {
  // The reverse of the first test: with series stored and no movies, the series placeholder is not
  // needed and the movies row stays hidden.
  storeTrending(QStringLiteral("en"), {},
                {entry(MetadataType::series, 1, QStringLiteral("A")),
                 entry(MetadataType::series, 2, QStringLiteral("B"))});
  metadata->hold();
  HomeScreen* home = openHome();
  ASSERT_TRUE(test::waitUntil([&] { return home->trending().series.size() == 2; }));
  EXPECT_TRUE(home->trendingSeriesRow()->isVisible());
  EXPECT_EQ(home->trendingSeriesRow()->titleLabel()->text(), "Trending Series");
  EXPECT_FALSE(home->trendingMoviesRow()->isVisible());
  EXPECT_FALSE(home->trendingSeriesPlaceholder()->isVisible());
}

TEST_F(HomeTrendingTest, ALanguageChangeDropsTheLateAnswerOfTheOldOne) {
  storeTrending(QStringLiteral("en"), movies(QStringLiteral("English "), 2),
                {});  // not fresh: asks the service
  storeTrending(QStringLiteral("de"), movies(QStringLiteral("Deutsch "), 2),
                {entry(MetadataType::series, 5, QStringLiteral("Serie"))});  // fresh: answers at once
  metadata->answer("/3/trending/movie/week", R"({"results":[{"id":90,"title":"Late"}]})");
  metadata->hold();
  HomeScreen* home = openHome();
  ASSERT_TRUE(
      test::waitUntil([&] { return home->trending().movies.size() == 2 && home->showingStoredTrending(); }));
  ASSERT_EQ(home->languageTag(), "en");
  // The English request must have reached the service before the language changes, or there would
  // be no late answer to drop.
  ASSERT_TRUE(test::waitUntil([&] { return !metadata->callsTo("/3/trending/movie/week").empty(); }));

  // The service is still held here, so the German lists can come from the stored catalogue alone.
  appLanguage().set(QStringLiteral("de"));
  ASSERT_TRUE(test::waitUntil([&] { return home->languageTag() == "de" && !home->showingStoredTrending(); }));
  EXPECT_EQ(titles(home->trending().movies), (QStringList{"Deutsch 1", "Deutsch 2"}));

  // The English load ends (it stores its catalogue) after the switch: the screen keeps German.
  metadata->release(-1);
  const QString englishKey = trendingCatalogueKey(scope(), QStringLiteral("en"));
  // The stored English catalogue containing "Late" proves that the old load has finished. Without
  // this wait the next checks would pass simply because nothing had arrived yet.
  ASSERT_TRUE(test::waitUntil(
      [&] { return prefs().getString(englishKey).value_or(QString()).contains("Late"); }, 20000));
  // Gives work the finished load may still have queued for the screen a turn before the lists are
  // compared.
  test::pump(0);
  EXPECT_EQ(titles(home->trending().movies), (QStringList{"Deutsch 1", "Deutsch 2"}));
  EXPECT_EQ(titles(home->trending().series), QStringList{"Serie"});
  EXPECT_EQ(home->trendingMoviesRow()->titleLabel()->text(), "Trending Movies");
}

TEST_F(HomeTrendingTest, CardsShowTheBackdropElseThePoster) {
  // Each case names the image its card must fetch. An empty backdrop and a missing one both lead
  // to the poster, and a real backdrop wins over the poster beside it.
  const struct {
    std::optional<QString> backdrop;
    const char* poster;
    const char* shown;
  } cases[] = {{QString(), "/p1.png", "/p1.png"},  // present but empty: the poster
               {QStringLiteral("/b2.png"), "/p2.png", "/b2.png"},
               {std::nullopt, "/p3.png", "/p3.png"}};
  QList<TrendingEntry> entries;
  for (const auto& c : cases) {
    TrendingEntry e = entry(MetadataType::movie, entries.size() + 1, QStringLiteral("Film"));
    // An empty backdrop stays empty and does not get the server's address in front, which would
    // turn it into a usable link. A missing one leaves the field unset, so cases one and three
    // stay different.
    if (c.backdrop) e.item.backdropUrl = c.backdrop->isEmpty() ? QString() : images->baseUrl() + *c.backdrop;
    e.item.posterUrl = images->baseUrl() + QString::fromLatin1(c.poster);
    images->get(c.shown, test::HttpTestServer::bytes(test::pngBytes(30, 20), "image/png"));
    entries << e;
  }
  storeTrending(QStringLiteral("en"), entries, {});
  metadata->hold();
  HomeScreen* home = openHome();
  ASSERT_TRUE(test::waitUntil([&] { return home->trending().movies.size() == 3; }));
  // Confirms that "present but empty" survives the trip through the stored JSON. If it came back
  // as missing, the first case would repeat the third.
  ASSERT_EQ(home->trending().movies.first().item.backdropUrl, std::optional<QString>(QString()));
  // The row is scrolled into the body's view first, since cards outside it need not have asked for
  // their images.
  test::inLoop([&] {
    home->findChild<QScrollArea*>(QStringLiteral("HomeBody"))->ensureWidgetVisible(home->trendingMoviesRow());
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_TRUE(test::waitUntil([&] { return !images->requestsTo(c.shown).empty(); }));
  }
  // The second entry has a backdrop, so its poster must not be downloaded in addition.
  EXPECT_TRUE(images->requestsTo("/p2.png").empty());
}

TEST_F(HomeTrendingTest, AnEntryWhoseLocalRowIsGoneOpensTheSearch) {
  HomeScreen* home = openHome();
  TrendingEntry gone = entry(MetadataType::movie, 3, QStringLiteral("Gone Movie"));
  // No row of the local catalogue has this id, so opening falls back to a search for the title,
  // limited to movies by the entry's type.
  gone.localId = QStringLiteral("999");
  TrendingEntry local = entry(MetadataType::series, 4, QStringLiteral("Local Series"));
  local.localId = QStringLiteral("s7");
  test::inLoop([&] { startDetached(home->openTrendingItem(gone), "test"); });
  ASSERT_TRUE(test::waitUntil([&] { return !routes.searches.isEmpty(); }));
  EXPECT_EQ(routes.searches.first().first, "Gone Movie");
  EXPECT_EQ(routes.searches.first().second, SearchMediaFilter::movies);
  // Closes the search page, so the second entry is opened from the home screen again.
  popTop();
  test::inLoop([&] { startDetached(home->openTrendingItem(local), "test"); });
  ASSERT_TRUE(test::waitUntil([&] { return !routes.seriesDetails.isEmpty(); }));
  EXPECT_EQ(routes.seriesDetails.first().seriesId, "s7");
  popTop();
}

}  // namespace
}  // namespace torvane

/*
 * Follows the user from the home screen to other pages and back. Buttons, tiles and cards are
 * activated against the recording routes, the opened page is recognised by its recorded name, and
 * popTop returns to the same home screen. Coming back must apply the header and then the rows,
 * which is also how a favourite changed elsewhere becomes visible.
 */
#include <QPushButton>
#include <QSignalSpy>

#include "catalogue/catalogue_database.h"
#include "home_fixture.h"
#include "library/widgets/home_action_tile.h"
#include "library/widgets/home_row_model.h"
#include "library/widgets/home_row_section.h"
#include "support/await.h"

namespace torvane {
namespace {

using test::HomeTest;

// Every button and tile opens its page; coming back reloads the header and then the rows.
TEST_F(HomeTest, EveryButtonOpensItsPageAndTheReturnReloads) {
  storeAccount(iptvUrl());
  writeFixtureCatalogue();
  HomeScreen* home = openHome();
  const QList<QPushButton*> nav = home->navButtons();
  ASSERT_EQ(nav.size(), 4);
  EXPECT_EQ(nav[0]->text(), "Home");
  const QList<HomeActionTile*> tiles = home->actionTiles();
  // The tile at index 1 is left out because it opens the refresh dialog instead of a page;
  // HomeReminderTest covers it.
  const struct {
    QAbstractButton* button;
    const char* page;
  } cases[] = {
      {nav[1], "liveTv"},
      {nav[2], "movies"},
      {nav[3], "series"},
      {tiles[0], "search"},
      {tiles[2], "replay"},
      {tiles[3], "accountInfo"},
      {tiles[4], "settings"},
      {home->liveSection()->seeAllButton(), "liveTv"},
      {home->newSeriesSection()->seeAllButton(), "series"},
      {home->newMoviesSection()->seeAllButton(), "movies"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    // The list keeps growing otherwise, and the comparison below expects exactly one name.
    routes.opened.clear();
    test::click(c.button);
    ASSERT_EQ(routes.opened, QStringList{QString::fromLatin1(c.page)});
    ASSERT_EQ(currentScreen()->objectName(), QStringLiteral("fake:") + c.page);
    QStringList order;
    // Connected once the page is open, so only the reload caused by the return is recorded. Both
    // connections must end with the iteration, because the lambdas refer to its local order list.
    auto header = QObject::connect(home, &HomeScreen::headerApplied, [&] { order << "header"; });
    auto rows = QObject::connect(home, &HomeScreen::rowsApplied, [&] { order << "rows"; });
    popTop();
    ASSERT_TRUE(test::waitUntil([&] { return order.contains("rows"); }));
    EXPECT_EQ(order, (QStringList{"header", "rows"}));
    EXPECT_EQ(currentScreen(), home);
    QObject::disconnect(header);
    QObject::disconnect(rows);
  }
  // This list is not cleared between cases, so a single entry shows that the search tile alone
  // asked for a search.
  ASSERT_EQ(routes.searches.size(), 1);
  EXPECT_EQ(routes.searches.first(), std::make_pair(QString(), SearchMediaFilter::all));

  // "Home" is the current page: nothing opens.
  routes.opened.clear();
  test::click(nav[0]);
  EXPECT_TRUE(routes.opened.isEmpty());
  EXPECT_EQ(currentScreen(), home);
}

TEST_F(HomeTest, AFavouriteSetOnADetailsPageShowsOnReturn) {
  storeAccount(iptvUrl());
  writeFixtureCatalogue();
  HomeScreen* home = openHome();
  // Created after the first load, so it counts only the reloads: one after the series page and two
  // after the movie page.
  QSignalSpy rows(home, &HomeScreen::rowsApplied);
  test::inLoop([&] { home->newSeriesSection()->tap(0); });
  ASSERT_EQ(routes.seriesDetails.size(), 1);
  // Series s30 was written with the highest number, 1700000030, so it leads the new series row.
  EXPECT_EQ(routes.seriesDetails.first().seriesId, "s30");
  popTop();
  ASSERT_TRUE(test::waitUntil([&] { return rows.size() == 1; }));

  ASSERT_EQ(home->newMoviesSection()->model()->items().first().title, "Movie 25");
  test::inLoop([&] { home->newMoviesSection()->tap(0); });
  ASSERT_EQ(routes.movieDetails.size(), 1);
  EXPECT_EQ(routes.movieDetails.first().streamId, "25");

  // The details page marks the movie as a favourite through a handle of its own.
  auto database = createScreenDatabase();
  test::waitForTask(database->setMovieFavourite(QStringLiteral("25"), true));
  test::waitForTask(closeCatalogueDatabase(database));
  popTop();
  ASSERT_TRUE(test::waitUntil([&] { return rows.size() == 2; }));
  QStringList favourites;
  for (const HomeRowItem& item : home->favouritesSection()->model()->items()) favourites << item.title;
  // Favourites are grouped as channels, movies and series, so the new one appears ahead of Movie
  // 10 and not at the end.
  EXPECT_EQ(favourites,
            (QStringList{"Channel 3", "Channel 22", "Channel 25", "Movie 25", "Movie 10", "Series 5"}));
}

}  // namespace
}  // namespace torvane

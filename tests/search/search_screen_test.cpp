/*
 * Runs the search screen on a real catalogue database and checks its results, its layout and what
 * its cards open. A test writes the rows first, then opens the screen, which reads its lists once
 * and searches them in memory. Typing, clicks and keys go through the event loop, and
 * RecordingRoutes catches what a card asks to open. The last test uses the app's own routes
 * instead, from the home tiles. Rows must be written before the screen opens, since later changes
 * to the tables do not reach the lists it is showing.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "accounts/playback_block_state.h"
#include "catalogue/catalogue_database.h"
#include "core/widgets/navigator.h"
#include "library/screens/home_screen.h"
#include "library/screens/search_screen.h"
#include "library/widgets/search_filter_chip.h"
#include "library/widgets/search_header.h"
#include "library/widgets/search_message_view.h"
#include "library/widgets/search_result_group.h"
#include "platform/folders.h"
#include "screens/screens_fixture.h"
#include "search/recording_routes.h"
#include "support/await.h"
#include "support/http_test_server.h"

namespace torvane::test {
namespace {

// With no category name given, the card falls back to the subtitle "Live Channel".
ChannelsCompanion channelRow(int id, const QString& name, const QString& category = {}) {
  ChannelsCompanion row;
  row.streamId = QString::number(id);
  row.name = name;
  row.categoryId = QStringLiteral("1");
  row.categoryName = category;
  row.tvArchive = 0;
  return row;
}

MoviesCompanion movieRow(int id, const QString& name, const QString& rating = {}, bool favourite = false) {
  MoviesCompanion row;
  row.streamId = QString::number(id);
  row.name = name;
  row.rating = rating;
  row.categoryId = QStringLiteral("1");
  // A higher id means a later time, so movie 2 comes before movie 1 in a list sorted newest first.
  row.added = QString::number(1700000000 + id);
  row.isFavourite = favourite;
  row.isWatched = false;
  return row;
}

SeriesCompanion seriesRow(int id, const QString& name, const QString& rating = {}) {
  SeriesCompanion row;
  row.seriesId = QString::number(id);
  row.name = name;
  row.rating = rating;
  row.categoryId = QStringLiteral("1");
  // Plays the part that added plays for movies: series 2 is listed before series 1.
  row.lastModified = QString::number(1700000000 + id);
  return row;
}

class SearchScreenTest : public ScreensTest {
 protected:
  // Waits for one insert after another and closes the database, so the rows are complete before a
  // screen opens it.
  void writeCatalogue(std::vector<ChannelsCompanion> channels, std::vector<MoviesCompanion> movies = {},
                      std::vector<SeriesCompanion> series = {}) {
    auto database = createScreenDatabase();
    waitForTask(database->insertAll(std::move(channels)));
    waitForTask(database->insertAll(std::move(movies)));
    waitForTask(database->insertAll(std::move(series)));
    waitForTask(closeCatalogueDatabase(database));
  }

  // Works through a connection of its own, so it changes the tables without the open screen being
  // told.
  void runSql(const QString& sql) {
    auto database = createScreenDatabase();
    waitForTask(database->rawExecute(sql));
    waitForTask(closeCatalogueDatabase(database));
  }

  // Returns once loading has ended, which includes a load that failed, so a test must check
  // loadFailed itself. EXPECT_TRUE is used because an ASSERT can't stand in a function that
  // returns a value.
  SearchScreen* open(const QString& query = {}, SearchMediaFilter filter = SearchMediaFilter::all) {
    auto* screen =
        new SearchScreen(query, filter, {services->accounts(), &services->artworkImages(), &routes, &routes});
    startApp(screen);
    EXPECT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    return screen;
  }

  // The old text is selected first, so the insert replaces it and queries do not add up across
  // calls.
  void type(SearchScreen* screen, const QString& text) {
    QLineEdit* field = screen->header()->field();
    inLoop([field, text] {
      field->selectAll();
      field->insert(text);
    });
  }

  static QStringList titles(const SearchResultGroup* group) {
    QStringList names;
    for (const SearchResultGroup::Entry& card : group->cards()) names << card.data.title;
    return names;
  }

  // Clicks card `index` of the group where it is drawn.
  static void clickCard(SearchResultGroup* group, int index) {
    // The group can be deleted before the event loop gets to the click; the guarded pointer then
    // turns it into a no-op.
    QPointer<SearchResultGroup> target(group);
    inLoop([target, index] {
      // Cards are painted and are not widgets, so the click goes to the group at the middle of the
      // card's rectangle.
      if (target) QTest::mouseClick(target, Qt::LeftButton, {}, target->cardRect(index).center());
    });
  }

  // Handed to the screen twice, as player routes and as title routes, so both kinds of request end
  // up in one place.
  RecordingRoutes routes;
};

TEST_F(SearchScreenTest, QueriesAreTrimmedFoldedSubstringsOfTheName) {
  writeCatalogue({channelRow(1, QStringLiteral("bbc news")), channelRow(2, QStringLiteral("News 24")),
                  channelRow(3, QStringLiteral("news-24")),
                  channelRow(4, QString::fromUtf8("İSTANBUL SPOR"))});
  SearchScreen* screen = open();
  EXPECT_EQ(screen->currentContent(), screen->startView());

  // Blanks are trimmed away, so this counts as no query: the start view stays and no count is
  // shown.
  type(screen, QStringLiteral("    "));
  EXPECT_EQ(screen->currentContent(), screen->startView());
  EXPECT_EQ(screen->header()->countLabel()->text(), QString());

  struct Case {
    QString query;
    QStringList names;
  };
  const QList<Case> cases = {
      {QStringLiteral("  NEWS "),
       {QStringLiteral("bbc news"), QStringLiteral("News 24"), QStringLiteral("news-24")}},
      {QStringLiteral("news 24"), {QStringLiteral("News 24")}},
      {QStringLiteral("istanbul"), {QString::fromUtf8("İSTANBUL SPOR")}},
      {QString::fromUtf8("İSTANBUL"), {QString::fromUtf8("İSTANBUL SPOR")}},
  };
  for (const Case& c : cases) {
    type(screen, c.query);
    // Kinds without a match get no group, so a catalogue of channels gives exactly one.
    ASSERT_EQ(screen->groups().size(), 1) << c.query.toStdString();
    EXPECT_EQ(titles(screen->groups().first()), c.names) << c.query.toStdString();
  }

  type(screen, QStringLiteral("nothing like it"));
  EXPECT_EQ(screen->currentContent(), screen->noResultsView());
  EXPECT_EQ(screen->noResultsView()->titleText(), QStringLiteral("No results found"));

  // The clear button empties the field and brings the start view back.
  inLoop([screen] { screen->header()->clearAction()->trigger(); });
  EXPECT_EQ(screen->header()->field()->text(), QString());
  EXPECT_EQ(screen->currentContent(), screen->startView());
}

TEST_F(SearchScreenTest, EachKindStopsAtTwentyAndTheFilterNeedsNoNewRead) {
  std::vector<ChannelsCompanion> channels;
  for (int i = 1; i <= 50; ++i) channels.push_back(channelRow(i, QStringLiteral("Sport %1").arg(i)));
  writeCatalogue(channels,
                 {movieRow(1, QStringLiteral("Sports Night")), movieRow(2, QStringLiteral("The Sportsman")),
                  movieRow(3, QStringLiteral("Transport")), movieRow(4, QStringLiteral("Drama"))},
                 {seriesRow(1, QStringLiteral("Drama Series"))});
  SearchScreen* screen = open();
  type(screen, QStringLiteral("sport"));
  QList<SearchResultGroup*> groups = screen->groups();
  // The series does not match "sport", so its group is left out instead of being shown empty.
  ASSERT_EQ(groups.size(), 2);
  EXPECT_EQ(groups[0]->title(), QStringLiteral("Live Channels"));
  // 50 channels match and 20 are kept.
  EXPECT_EQ(groups[0]->cards().size(), 20);
  EXPECT_EQ(groups[0]->countText(), QStringLiteral("20"));
  EXPECT_EQ(titles(groups[0]).first(), QStringLiteral("Sport 1"));
  EXPECT_EQ(groups[1]->title(), QStringLiteral("MOVIES"));
  // Matching is by substring, so "Transport" counts along with the two Sports titles, while
  // "Drama" does not.
  EXPECT_EQ(groups[1]->cards().size(), 3);
  // The header counts the cards on show: 20 channels and 3 movies make 23, not the 53 names that
  // match.
  EXPECT_EQ(screen->header()->countLabel()->text(), QStringLiteral("23 results"));

  // The lists were read once: emptying the tables now changes nothing on screen.
  runSql(QStringLiteral("DELETE FROM channels; DELETE FROM movies;"));
  // With the tables empty, a filter that read them again would lose the movie group, so the group
  // must come from the lists in memory.
  click(screen->header()->chip(SearchMediaFilter::movies));
  EXPECT_EQ(screen->filter(), SearchMediaFilter::movies);
  ASSERT_EQ(screen->groups().size(), 1);
  EXPECT_EQ(screen->groups().first()->title(), QStringLiteral("MOVIES"));
  EXPECT_EQ(screen->header()->countLabel()->text(), QStringLiteral("3 results"));
  click(screen->header()->chip(SearchMediaFilter::all));
  EXPECT_EQ(screen->groups().size(), 2);
  EXPECT_EQ(screen->header()->countLabel()->text(), QStringLiteral("23 results"));
}

TEST_F(SearchScreenTest, CardsCarryKindSubtitleAndMarks) {
  writeCatalogue({channelRow(1, QStringLiteral("Alpha One")),
                  channelRow(2, QStringLiteral("Alpha Two"), QStringLiteral("Sports"))},
                 {movieRow(1, QStringLiteral("Alpha Movie"), QStringLiteral("7.2"), true),
                  movieRow(2, QStringLiteral("Alpha Plain"))},
                 {seriesRow(1, QStringLiteral("Alpha Show")),
                  seriesRow(2, QStringLiteral("Alpha Rated"), QStringLiteral("8"))});
  // movieRow writes rows as not watched, so the mark is set afterwards and before the screen reads
  // them.
  runSql(QStringLiteral("UPDATE movies SET is_watched = 1 WHERE stream_id = '2'"));
  // The query is passed at construction, so the results are there as soon as loading ends, with no
  // typing.
  SearchScreen* screen = open(QStringLiteral("alpha"));
  const QList<SearchResultGroup*> groups = screen->groups();
  ASSERT_EQ(groups.size(), 3);
  const auto data = [&](int group, int card) { return groups[group]->cards()[card].data; };
  EXPECT_EQ(data(0, 0).subtitle, QStringLiteral("Live Channel"));
  EXPECT_EQ(data(0, 1).subtitle, QStringLiteral("Sports"));
  EXPECT_EQ(data(0, 0).kindLabel, QStringLiteral("Live"));
  EXPECT_FALSE(data(0, 0).favourite);
  // Movies newest first: "Alpha Plain" was added after "Alpha Movie".
  EXPECT_EQ(data(1, 0).title, QStringLiteral("Alpha Plain"));
  EXPECT_EQ(data(1, 0).subtitle, QStringLiteral("Movie"));
  EXPECT_TRUE(data(1, 0).watched);
  EXPECT_FALSE(data(1, 0).favourite);
  // The rating is added to the subtitle when the row has one; the movie without a rating shows
  // just its kind.
  EXPECT_EQ(data(1, 1).subtitle, QString::fromUtf8("Movie • ★ 7.2"));
  EXPECT_TRUE(data(1, 1).favourite);
  EXPECT_EQ(data(1, 1).kindLabel, QStringLiteral("Movie"));
  // Series 2 has the later lastModified, so it comes first although it was written second.
  EXPECT_EQ(data(2, 0).title, QStringLiteral("Alpha Rated"));
  EXPECT_EQ(data(2, 0).subtitle, QString::fromUtf8("Series • ★ 8"));
  EXPECT_EQ(data(2, 1).subtitle, QStringLiteral("SERIES"));
  EXPECT_EQ(data(2, 1).kindLabel, QStringLiteral("SERIES"));
}

TEST(SearchHeaderTest, ChipsSitBesideTheFieldFrom760) {
  // The two widths on either side of the switch: at 759 the chips lie under the field, at 760
  // beside it.
  for (int width : {759, 760}) {
    SearchHeader header;
    header.setTexts(Translations(QStringLiteral("en")));
    header.setSizes(24, 44);
    header.resize(width, header.heightForWidth(width));
    header.show();
    // Lets the resize and layout events run before any geometry is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(header.width(), width);
    const QRect field = header.field()->geometry();
    QWidget* first = header.chip(SearchMediaFilter::all);
    // The chip is mapped into the header's coordinates first; its own geometry is relative to its
    // parent and could not be compared with the field's.
    const QRect chip(first->mapTo(&header, QPoint()), first->size());
    if (width == 759) {
      EXPECT_FALSE(header.chipsBesideField());
      EXPECT_GE(chip.top(), field.bottom());
      EXPECT_EQ(field.width(), 759);
    } else {
      EXPECT_TRUE(header.chipsBesideField());
      EXPECT_LT(chip.top(), field.bottom());
      EXPECT_GT(chip.left(), field.right());
    }
    // The header asks for the rail's room only below 760.
    EXPECT_EQ(header.heightForWidth(width) > header.heightForWidth(1000), width == 759);
  }
}

TEST_F(SearchScreenTest, ChannelTapOpensThePlayerOverTheChannelResults) {
  storeAccount(iptvUrl());
  writeCatalogue({channelRow(1, QStringLiteral("Sport 1")), channelRow(2, QStringLiteral("News")),
                  channelRow(3, QStringLiteral("Sport 3")), channelRow(4, QStringLiteral("Sport 4"))});
  SearchScreen* screen = open(QStringLiteral("sport"));
  SearchResultGroup* group = screen->groups().first();
  ASSERT_EQ(group->cards().size(), 3);
  // Card 1 is "Sport 3": "News" does not match, so it takes no place among the cards.
  clickCard(group, 1);
  ASSERT_EQ(routes.live.size(), 1);
  const LivePlayerRequest& request = routes.live.first();
  EXPECT_EQ(request.channel.name, QStringLiteral("Sport 3"));
  QStringList names;
  for (const Channel& channel : request.channelList) names << channel.name;
  EXPECT_EQ(names,
            (QStringList{QStringLiteral("Sport 1"), QStringLiteral("Sport 3"), QStringLiteral("Sport 4")}));
  // The index counts within the results. "Sport 3" is third in the catalogue but second in the
  // list the player gets, and the player needs an index that fits that list.
  EXPECT_EQ(request.startIndex, 1);
  EXPECT_EQ(request.title, QStringLiteral("Search Results"));
  // The address and the user come from the stored account, which is why the test stores one before
  // opening the screen.
  EXPECT_EQ(request.server, iptvUrl());
  EXPECT_EQ(request.username, QStringLiteral("demo"));
  EXPECT_EQ(request.streamFormat, QStringLiteral("ts"));
  // Search hands over no epg data and no loader for it.
  EXPECT_TRUE(request.epgByStreamId.isEmpty());
  EXPECT_FALSE(request.epgLoader);
  ASSERT_TRUE(waitUntil([&] { return currentScreen() == routes.lastPage; }));
  navigator()->pop();
  // The same screen object must come back, so it was kept under the player and not built again.
  EXPECT_TRUE(waitUntil([&] { return currentScreen() == screen; }));
}

// The cards are painted: Tab reaches them one by one after the header, the arrows move between
// them, and Enter opens the focused one.
TEST_F(SearchScreenTest, TabAndArrowsWalkTheCardsAndEnterOpensOne) {
  storeAccount(iptvUrl());
  writeCatalogue({channelRow(1, QStringLiteral("Sport 1")), channelRow(2, QStringLiteral("Sport 2")),
                  channelRow(3, QStringLiteral("Sport 3"))});
  SearchScreen* screen = open(QStringLiteral("sport"));
  SearchResultGroup* group = screen->groups().first();
  const auto press = [](Qt::Key key) {
    // The focused widget is looked up at the moment of the key press, since the press before it
    // may have moved the focus.
    inLoop([key] { QTest::keyClick(QApplication::focusWidget(), key); });
  };
  // Clicking the field gives the walk a known starting point in the header.
  inLoop([screen] {
    QLineEdit* field = screen->header()->field();
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
  });
  // Stops after 12 presses, so a group that can't be reached fails the check below instead of
  // looping forever.
  for (int i = 0; i < 12 && QApplication::focusWidget() != group; ++i) press(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), group);
  EXPECT_EQ(group->focusedCard(), 0);
  // Inside the group, Tab moves to the next card before it leaves for another widget.
  press(Qt::Key_Tab);
  EXPECT_EQ(group->focusedCard(), 1);
  press(Qt::Key_Right);
  EXPECT_EQ(group->focusedCard(), 2);
  press(Qt::Key_Right);  // the last card keeps the focus
  EXPECT_EQ(group->focusedCard(), 2);
  press(Qt::Key_Left);
  EXPECT_EQ(group->focusedCard(), 1);
  // Moving the focus must not open a card; that takes Enter.
  EXPECT_TRUE(routes.live.isEmpty());
  press(Qt::Key_Return);
  ASSERT_EQ(routes.live.size(), 1);
  EXPECT_EQ(routes.live.first().channel.name, QStringLiteral("Sport 2"));
  ASSERT_TRUE(waitUntil([&] { return currentScreen() == routes.lastPage; }));
  navigator()->pop();
  EXPECT_TRUE(waitUntil([&] { return currentScreen() == screen; }));
}

TEST_F(SearchScreenTest, ChannelTapWithoutPasswordOrWhileBlockedOpensNothing) {
  // The password is empty, so the tap has to end in a notice and must not send a request to the
  // player.
  storeAccount(iptvUrl(), QStringLiteral("demo"), QString());
  writeCatalogue({channelRow(1, QStringLiteral("Sport 1"))});
  SearchScreen* screen = open(QStringLiteral("sport"));
  clickCard(screen->groups().first(), 0);
  EXPECT_TRUE(waitForSnack(QStringLiteral("Missing player login data")));
  EXPECT_TRUE(routes.live.isEmpty());

  // Stored again with a password, so missing login data can't be what stops the second tap.
  const AccountRecord account = storeAccount(iptvUrl());
  // Awaited so that the block is in force before the tap.
  waitForTask(services->playbackBlock().markAccountBlocked(account));
  ASSERT_TRUE(services->playbackBlock().isPlaybackBlocked());
  clickCard(screen->groups().first(), 0);
  // The expected text comes from the same class that words the notice, so it follows a change of
  // wording.
  EXPECT_TRUE(waitForSnack(PlaybackBlockState::blockedNoticeText(false)));
  EXPECT_TRUE(routes.live.isEmpty());
}

TEST_F(SearchScreenTest, FavouriteSetOnTheDetailsPageShowsAfterGoingBack) {
  writeCatalogue({}, {movieRow(1, QStringLiteral("Dune")), movieRow(2, QStringLiteral("Dune Part Two"))},
                 {seriesRow(1, QStringLiteral("Dune Prophecy"))});
  // "Dune Prophecy" matches the query too, but the movies filter keeps its group away.
  SearchScreen* screen = open(QStringLiteral("Dune"), SearchMediaFilter::movies);
  EXPECT_EQ(screen->header()->field()->text(), QStringLiteral("Dune"));
  EXPECT_TRUE(screen->header()->field()->hasFocus());
  ASSERT_EQ(screen->groups().size(), 1);
  EXPECT_EQ(screen->groups().first()->title(), QStringLiteral("MOVIES"));
  SearchResultGroup* group = screen->groups().first();
  // Movie 1 is the older of the two, so it is the last card and the click below uses index 1.
  ASSERT_EQ(group->cards().last().data.title, QStringLiteral("Dune"));
  EXPECT_FALSE(group->cards().last().data.favourite);
  clickCard(group, int(group->cards().size()) - 1);
  ASSERT_EQ(routes.movies.size(), 1);
  EXPECT_EQ(routes.movies.first().name, QStringLiteral("Dune"));
  ASSERT_TRUE(waitUntil([&] { return currentScreen() == routes.lastPage; }));
  // Changes the row while the details page covers the search, as setting the favourite on that
  // page would.
  runSql(QStringLiteral("UPDATE movies SET is_favourite = 1 WHERE stream_id = '1'"));
  navigator()->pop();
  // The groups are fetched anew on each try, because the refresh may replace them and leave the
  // earlier pointer dangling.
  ASSERT_TRUE(waitUntil([&] {
    const QList<SearchResultGroup*> groups = screen->groups();
    return !groups.isEmpty() && groups.first()->cards().last().data.favourite;
  }));
}

TEST_F(SearchScreenTest, AFailedLoadOffersRetry) {
  // A folder where the database file belongs: every read fails.
  const QString file = Folders::documents() + QStringLiteral("/velmora.sqlite");
  // SQLite can't open a folder as a database file, so this makes the read fail without a test
  // hook.
  ASSERT_TRUE(QDir().mkpath(file));
  SearchScreen* screen = open(QStringLiteral("sport"));
  EXPECT_TRUE(screen->loadFailed());
  EXPECT_TRUE(screen->retryButton()->isVisible());
  EXPECT_EQ(screen->retryButton()->text(), QStringLiteral("Retry"));

  // The folder must go first, because writeCatalogue creates its database at the same path.
  ASSERT_TRUE(QDir(file).removeRecursively());
  writeCatalogue({channelRow(1, QStringLiteral("Sport 1"))});
  click(screen->retryButton());
  // Both conditions are needed: loading is also false before the retry starts, and the failure may
  // be cleared while it still runs.
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading() && !screen->loadFailed(); }));
  ASSERT_EQ(screen->groups().size(), 1);
  // The query given at the start survives the failure and is applied to the newly read rows.
  EXPECT_EQ(titles(screen->groups().first()), QStringList{QStringLiteral("Sport 1")});
}

// After loading, the screen draws cards off screen once so that the first key does not wait for
// fonts and shared pictures; none of that shows or fetches a picture.
TEST_F(SearchScreenTest, OpeningShowsNoCardsAndFetchesNoPictureBeforeAQuery) {
  HttpTestServer art;
  // The answer does not matter, since the test counts requests and does not look at pictures.
  art.get("^/art/.*", HttpTestServer::status(404));
  ChannelsCompanion zulu = channelRow(1, QStringLiteral("Zulu News"));
  zulu.streamIcon = art.url(QStringLiteral("/art/zulu.png")).toString();
  ChannelsCompanion alpha = channelRow(2, QStringLiteral("Alpha Sport"));
  alpha.streamIcon = art.url(QStringLiteral("/art/alpha.png")).toString();
  MoviesCompanion movie = movieRow(1, QStringLiteral("Zulu Film"));
  movie.streamIcon = art.url(QStringLiteral("/art/film.png")).toString();
  SeriesCompanion series = seriesRow(1, QStringLiteral("Zulu Show"));
  series.cover = art.url(QStringLiteral("/art/show.png")).toString();
  writeCatalogue({zulu, alpha}, {movie}, {series});

  SearchScreen* screen = open();
  // An empty step through the event loop gives work queued after the load a chance to run before
  // the checks.
  inLoop([] {});
  EXPECT_TRUE(screen->groups().isEmpty());

  type(screen, QStringLiteral("alpha"));
  ASSERT_EQ(screen->groups().size(), 1);
  EXPECT_EQ(titles(screen->groups().first()), QStringList{QStringLiteral("Alpha Sport")});
  // The shown card asks for its picture; nothing asked for the others before it.
  ASSERT_TRUE(waitUntil([&art] { return !art.requestsTo("/art/alpha.png").empty(); }));
  // Counts requests for every path, so a picture fetched for the other channel, the movie or the
  // series would make it more than 1.
  EXPECT_EQ(art.requests().size(), 1u);
}

// The home's tiles open both screens through the app's own routes.
TEST_F(SearchScreenTest, HomeTilesOpenSearchAndCatchUp) {
  storeAccount(iptvUrl());
  writeCatalogue({channelRow(1, QStringLiteral("One"))});
  // Built by the app's own routes, so the tiles open real screens and RecordingRoutes takes no
  // part.
  QWidget* home = services->routes().homeScreen();
  startApp(home);
  for (const char* name : {"HomeTileSearch", "HomeTileReplay"}) {
    auto* tile = home->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(tile) << name;
    click(tile);
    const char* page = QByteArray(name) == "HomeTileSearch" ? "SearchScreen" : "ReplayScreen";
    ASSERT_TRUE(waitUntil([&] { return currentScreen()->objectName() == QLatin1String(page); })) << page;
    // The cast gives null for the replay page, so the search checks are skipped there.
    if (auto* search = qobject_cast<SearchScreen*>(currentScreen())) {
      // Waits for the load, so the screen is not popped in the middle of reading.
      ASSERT_TRUE(waitUntil([search] { return !search->isLoading(); }));
      EXPECT_EQ(search->filter(), SearchMediaFilter::all);
      EXPECT_EQ(search->query(), QString());
    }
    inLoop([&] { navigator()->pop(); });
    // The home must be back in front before the next round clicks its other tile.
    ASSERT_TRUE(waitUntil([&] { return currentScreen() == home; }));
  }
}

}  // namespace
}  // namespace torvane::test

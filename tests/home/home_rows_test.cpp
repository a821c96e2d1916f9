/*
 * Checks which catalogue entries reach the home screen's rows and how the page looks when the
 * catalogue is full, empty or unreadable. Tests fill the database through the fixture, open the
 * screen, and compare its lists and the cards made from them. To reload in place, they change the
 * file with execCatalogue, start loadRows and wait for rowsApplied. That signal also follows a
 * failed load, so hasError() is what tells the two outcomes apart.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "catalogue/catalogue_fixture.h"
#include "core/app_language.h"
#include "core/screens/progress_spinner.h"
#include "home_fixture.h"
#include "library/widgets/home_action_tile.h"
#include "library/widgets/home_row_model.h"
#include "library/widgets/home_row_section.h"
#include "library/widgets/trending_row.h"
#include "platform/async.h"

namespace torvane {
namespace {

using test::HomeTest;

// Collects one string field through a pointer to member, so the same helper reads streamId from
// channels and movies and seriesId from series. It keeps the order of the rows, so comparisons
// check sorting too.
template <typename Row>
QStringList ids(const QList<Row>& rows, QString Row::*member) {
  QStringList out;
  for (const Row& row : rows) out << row.*member;
  return out;
}

// Counts up or down with both ends included: numbers(1, 20) gives "1" to "20", and numbers(25, 6)
// gives "25" down to "6", again 20 entries. Equal ends give a single entry.
QStringList numbers(int from, int to) {
  QStringList out;
  for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1) out << QString::number(i);
  return out;
}

// Reads the model and not the painted cards, so cards scrolled out of view count too.
QStringList cardTitles(HomeRowSection* section) {
  QStringList out;
  for (const HomeRowItem& item : section->model()->items()) out << item.title;
  return out;
}

TEST_F(HomeTest, SectionsComeFromTheCatalogue) {
  storeAccount(iptvUrl());
  writeFixtureCatalogue();
  HomeScreen* home = openHome();
  EXPECT_FALSE(home->hasError());
  // The live row stops at 20 of the 25 channels, whereas favourites come from the whole catalogue,
  // which is why 22 and 25 appear below.
  EXPECT_EQ(ids(home->liveChannels(), &Channel::streamId), numbers(1, 20));
  EXPECT_EQ(ids(home->favouriteChannels(), &Channel::streamId), (QStringList{"3", "22", "25"}));
  EXPECT_EQ(ids(home->favouriteMovies(), &Movy::streamId), QStringList{"10"});
  EXPECT_EQ(ids(home->favouriteSeries(), &Sery::seriesId), QStringList{"s5"});
  EXPECT_EQ(ids(home->continueMovies(), &Movy::streamId), (QStringList{"25", "24"}));
  EXPECT_EQ(ids(home->continueSeries(), &Sery::seriesId), QStringList{"s6"});
  EXPECT_EQ(home->newSeries().size(), 20);
  // Newest first and limited to 20, so the row ends at movie 6 and leaves out 5 to 1.
  EXPECT_EQ(ids(home->newMovies(), &Movy::streamId), numbers(25, 6));

  // What the sections show, in the page's order.
  EXPECT_TRUE(home->liveSection()->isVisible());
  EXPECT_TRUE(home->liveSection()->liveCards());
  EXPECT_EQ(cardTitles(home->favouritesSection()),
            (QStringList{"Channel 3", "Channel 22", "Channel 25", "Movie 10", "Series 5"}));
  EXPECT_EQ(cardTitles(home->continueSection()), (QStringList{"Movie 25", "Movie 24", "Series 6"}));
  EXPECT_EQ(home->favouritesSection()->titleLabel()->text(), "Favorites");
  EXPECT_EQ(home->continueSection()->titleLabel()->text(), "Continue Watching");
  // isVisibleTo judges the button relative to its section, so the answer does not depend on
  // whether the section itself is on show.
  for (HomeRowSection* withAll : {home->liveSection(), home->newSeriesSection(), home->newMoviesSection()})
    EXPECT_TRUE(withAll->seeAllButton()->isVisibleTo(withAll)) << withAll->objectName().toStdString();
  for (HomeRowSection* withoutAll : {home->favouritesSection(), home->continueSection()})
    EXPECT_FALSE(withoutAll->seeAllButton()->isVisibleTo(withoutAll))
        << withoutAll->objectName().toStdString();
  // The trending catalogue stays empty (the service has no titles): no trending rows.
  EXPECT_FALSE(home->trendingMoviesRow()->isVisible());
  EXPECT_FALSE(home->trendingSeriesRow()->isVisible());
  EXPECT_FALSE(home->trendingSeriesPlaceholder()->isVisible());
  EXPECT_FALSE(home->emptyNote()->isVisible());
  EXPECT_FALSE(home->spinner()->isVisible());

  // Continue watching takes the first 20 watched movies.
  QSignalSpy rows(home, &HomeScreen::rowsApplied);
  // With all 25 movies watched, the limit has something to cut: movies 5 to 1 drop out.
  execCatalogue(QStringLiteral("UPDATE movies SET is_watched = 1"));
  test::inLoop([&] { startDetached(home->loadRows(), "test reload"); });
  ASSERT_TRUE(test::waitUntil([&] { return !rows.isEmpty(); }));
  EXPECT_EQ(ids(home->continueMovies(), &Movy::streamId), numbers(25, 6));
  // The 20 movies plus Series 6 make 21, so the limit applies to the movies and not to the section
  // as a whole.
  EXPECT_EQ(home->continueSection()->model()->items().size(), 21);
}

TEST_F(HomeTest, AnEmptyCatalogueAsksForARefresh) {
  storeAccount(iptvUrl());
  // No catalogue rows were written, so the load succeeds with nothing to show. That is not an
  // error, hence the note without a retry button.
  HomeScreen* home = openHome();
  EXPECT_FALSE(home->hasError());
  EXPECT_EQ(home->greetingLabel()->text(), "Hi, Living room");
  EXPECT_EQ(home->titleLabel()->text(), "Torvane");
  ASSERT_EQ(home->actionTiles().size(), 5);
  for (HomeActionTile* tile : home->actionTiles()) EXPECT_TRUE(tile->isVisible());
  EXPECT_TRUE(home->emptyNote()->isVisible());
  EXPECT_EQ(home->emptyNote()->text(), "Refresh content to load your library");
  EXPECT_FALSE(home->spinner()->isVisible());
  EXPECT_FALSE(home->retryButton()->isVisible());
  for (HomeRowSection* section : {home->liveSection(), home->favouritesSection(), home->continueSection(),
                                  home->newSeriesSection(), home->newMoviesSection()})
    EXPECT_FALSE(section->isVisible()) << section->objectName().toStdString();
}

TEST_F(HomeTest, ArabicUsesTheFixedArabicTexts) {
  storeAccount(iptvUrl());
  writeFixtureCatalogue();
  appLanguage().set(QStringLiteral("ar"));
  HomeScreen* home = openHome();
  // Waits for the right-to-left layout first, so the texts are read after the language has taken
  // effect.
  ASSERT_TRUE(test::waitUntil([&] { return home->isRightToLeft(); }));
  EXPECT_EQ(home->greetingLabel()->text(), QString::fromUtf8("أهلاً، Living room"));
  EXPECT_EQ(home->navButtons().first()->text(), QString::fromUtf8("الرئيسية"));
  EXPECT_EQ(home->favouritesSection()->titleLabel()->text(), QString::fromUtf8("المفضلة"));
  // The labels below are compared with the Translations entries, while those above are spelled out
  // in the test.
  const Translations ar(QStringLiteral("ar"));
  EXPECT_EQ(home->liveSection()->titleLabel()->text(), ar.live());
  EXPECT_EQ(home->newMoviesSection()->seeAllButton()->text(), ar.all());
  EXPECT_EQ(home->actionTiles().at(1)->text(), ar.refresh());
  EXPECT_EQ(home->languageTag(), "ar");
}

TEST_F(HomeTest, AFailedLoadOffersRetryAndKeepsTheRows) {
  storeAccount(iptvUrl());
  writeFixtureCatalogue();
  HomeScreen* home = openHome();
  ASSERT_EQ(home->liveChannels().size(), 20);

  QSignalSpy rows(home, &HomeScreen::rowsApplied);
  // Renaming one table makes the series reads fail while channels and movies stay readable, so
  // this shows that one failed read marks the whole load as failed. The data is kept and can be
  // brought back for the retry.
  execCatalogue(QStringLiteral("ALTER TABLE series RENAME TO series_away"));
  test::inLoop([&] { startDetached(home->loadRows(), "test reload"); });
  ASSERT_TRUE(test::waitUntil([&] { return rows.size() == 1; }));
  EXPECT_TRUE(home->hasError());
  EXPECT_TRUE(home->retryButton()->isVisible());
  EXPECT_EQ(home->retryButton()->text(), "Unable to load content. Retry");
  EXPECT_EQ(home->liveChannels().size(), 20) << "the last good rows stay";
  EXPECT_TRUE(home->liveSection()->isVisible());
  EXPECT_FALSE(home->emptyNote()->isVisible());

  execCatalogue(QStringLiteral("ALTER TABLE series_away RENAME TO series"));
  test::click(home->retryButton());
  // The failed load emitted the signal once, so the retry's own result is the second emission.
  ASSERT_TRUE(test::waitUntil([&] { return rows.size() == 2; }));
  EXPECT_FALSE(home->hasError());
  EXPECT_FALSE(home->retryButton()->isVisible());
  EXPECT_EQ(home->newSeries().size(), 20);
}

}  // namespace
}  // namespace torvane

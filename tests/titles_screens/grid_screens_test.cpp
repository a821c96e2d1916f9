// The movies and series grids over a fixture catalogue file.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <future>

#include "core/widgets/navigator.h"
#include "platform/async.h"
#include "titles/screens/category_tile.h"
#include "titles/screens/movies_screen.h"
#include "titles/screens/poster_grid_view.h"
#include "titles/screens/series_screen.h"
#include "titles/screens/title_grid_sizes.h"
#include "titles_screens_fixture.h"

namespace torvane::test {
namespace {

// Helpers for both screens, written as templates because the movies and series screens share
// accessor names but no common type is used here. Clicks, sorts and typing run inside the event
// loop through inLoop(). Those that start a query also wait for isLoading() to end, so shown()
// reads a settled model; type() doesn't wait, since its callers expect the filtered rows at once.
class GridScreensTest : public TitlesScreensTest {
 public:
  template <typename S>
  S* openGrid() {
    auto* screen = new S(titleServices());
    show(screen);
    EXPECT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    return screen;
  }

  template <typename S>
  void chooseSort(S* screen, int sort) {
    // The sort value is used as an index into the menu, so the menu's entries must keep the order
    // of the sort enum.
    QMenu* menu = screen->sortMenu();
    ASSERT_EQ(menu->actions().size(), 6);
    inLoop([menu, sort] { menu->actions()[sort]->trigger(); });
    ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  }

  template <typename S>
  QStringList shown(S* screen) {
    QStringList names;
    for (int i = 0; i < screen->model()->rowCount(); ++i) names << screen->model()->rowAt(i).name;
    return names;
  }

  template <typename S>
  void clickTile(S* screen, TitleSystemCategory category) {
    click(screen->tile(category));
    ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  }

  template <typename S>
  void type(S* screen, const QString& text) {
    QLineEdit* field = screen->searchField();
    inLoop([field, text] {
      field->clear();
      QTest::keyClicks(field, text);
    });
  }

  template <typename S>
  QPoint cardPoint(S* screen, int row, bool heart) {
    PosterGridView* grid = screen->grid();
    // The item's rectangle is larger than or equal to the card drawn in it, so the delegate is
    // asked for the card and the heart. The result is in viewport coordinates and clicks must go
    // to the viewport.
    const QRect card = grid->cardDelegate()->cardRect(grid->visualRect(screen->model()->index(row)));
    return heart ? PosterCardDelegate::heartRect(card).center() : card.center();
  }
};

// Fields are id, name, added time and rating. The nine-digit time and the empty and non-numeric
// ratings are there to tell text order from number order and to show how a missing rating is
// drawn.
const std::vector<MovieSeed> kFourMovies = {
    {"1", "Zorro", "1700000000", "7.9"},
    {"2", "alpha", "999999999", "8.1"},
    {"3", "Matrix", "1600000000", ""},
    {"4", "The Matrix", "1650000000", "N/A"},
};

TEST_F(GridScreensTest, MovieSortsFollowTheQueriesAndCardsShowTheRatingAsStored) {
  seedMovies(kFourMovies);
  auto* screen = openGrid<MoviesScreen>();
  EXPECT_EQ(screen->gridTitleLabel()->text(), "All Movies");
  EXPECT_EQ(screen->countLabel()->text(), "4 movies");
  // "added" is compared as text: "999999999" is the newest.
  EXPECT_EQ(shown(screen), QStringList({"alpha", "Zorro", "The Matrix", "Matrix"}));

  chooseSort(screen, int(MovieSortType::aToZ));
  // The order is case-sensitive, so "alpha" comes after the capitals; the series screen sorts the
  // other way.
  EXPECT_EQ(shown(screen), QStringList({"Matrix", "The Matrix", "Zorro", "alpha"}));
  EXPECT_EQ(screen->sortButton()->text(), "A to Z");

  chooseSort(screen, int(MovieSortType::ratingHighToLow));
  const QStringList byRating = shown(screen);
  ASSERT_EQ(byRating.size(), 4);
  EXPECT_EQ(byRating.mid(0, 2), QStringList({"alpha", "Zorro"}));
  // Neither an empty rating nor "N/A" is a number, so these two come last and their order between
  // themselves is left open.
  EXPECT_TRUE(byRating.mid(2).contains("Matrix") && byRating.mid(2).contains("The Matrix"));

  // Collected by name, because the two unrated movies may stand in either order.
  QMap<QString, QString> ratingText;
  for (int i = 0; i < screen->model()->rowCount(); ++i) {
    const PosterCardData card = screen->model()->cardAt(i);
    ratingText[card.name] = PosterCardDelegate::ratingText(card.rating);
  }
  // Only the empty rating becomes dashes; "N/A" is shown as it is stored.
  EXPECT_EQ(ratingText["Matrix"], "--");
  EXPECT_EQ(ratingText["The Matrix"], "N/A");
  EXPECT_EQ(ratingText["alpha"], "8.1");
}

TEST_F(GridScreensTest, SeriesSortByNumbersAndNewSeriesAreTheTwentyNewestByNumber) {
  // With the loop below there are 23 series. As text "99" would come before "100", so "alpha" in
  // front proves a comparison by number.
  std::vector<SeriesSeed> series = {
      {"a", "Zorro", "99", "7"}, {"b", "alpha", "100", "nan"}, {"c", "Bravo", "abc", "9"}};
  for (int i = 0; i < 20; ++i)
    series.push_back({QString("old%1").arg(i), QString("Old %1").arg(i), QString::number(10 + i), ""});
  seedSeries(series);
  auto* screen = openGrid<SeriesScreen>();
  EXPECT_EQ(shown(screen).mid(0, 2), QStringList({"alpha", "Zorro"}));
  EXPECT_EQ(shown(screen).last(), "Bravo");  // "abc" counts as 0

  chooseSort(screen, int(SeriesSortType::aToZ));
  EXPECT_EQ(shown(screen).mid(0, 2), QStringList({"alpha", "Bravo"}));  // case-insensitive
  chooseSort(screen, int(SeriesSortType::ratingHighToLow));
  EXPECT_EQ(shown(screen).mid(0, 2), QStringList({"Bravo", "Zorro"}));  // "nan" counts as 0

  clickTile(screen, TitleSystemCategory::newest);
  EXPECT_EQ(screen->gridTitleLabel()->text(), "New Series");
  const QStringList newest = shown(screen);
  // The cut takes "alpha" (100), "Zorro" (99) and then 29 down to 12, which is "Old 19" to "Old
  // 2". "Old 1", "Old 0" and "Bravo" fall outside.
  ASSERT_EQ(newest.size(), 20);
  EXPECT_EQ(newest.mid(0, 3), QStringList({"alpha", "Zorro", "Old 19"}));
  EXPECT_FALSE(newest.contains("Bravo"));
}

TEST_F(GridScreensTest, NewMoviesKeepTheirOrderUnderEverySortAndOneCardPerStreamId) {
  std::vector<MovieSeed> movies;
  for (int i = 0; i < 25; ++i) {
    // Ids 0, 1 and 2 come twice (the older copy is never shown).
    movies.push_back({QString::number(i), QString("New %1").arg(i, 2, 10, QChar('0')),
                      QString::number(1800000000 + i), ""});
  }
  // Repeats the ids 0, 1 and 2 with a much older time, so the copy that stays must be the newer
  // one.
  for (int i = 0; i < 3; ++i)
    movies.push_back({QString::number(i), "Duplicate", QString::number(1100000000), ""});
  movies.push_back({"", "No id A", "1000000000", ""});
  movies.push_back({"", "No id B", "1000000001", ""});
  seedMovies(movies);
  auto* screen = openGrid<MoviesScreen>();
  const QStringList all = shown(screen);
  EXPECT_EQ(all.count("Duplicate"), 0);
  // An empty id is not treated as a shared id: both rows stay, which makes 25 + 2 = 27 cards.
  EXPECT_EQ(all.count("No id A") + all.count("No id B"), 2);
  EXPECT_EQ(all.size(), 27);

  clickTile(screen, TitleSystemCategory::newest);
  const QStringList newest = shown(screen);
  ASSERT_EQ(newest.size(), 20);
  EXPECT_EQ(newest.first(), "New 24");
  // Twenty rows from "New 24" down end at "New 05".
  EXPECT_EQ(newest.last(), "New 05");
  // Runs through all six menu entries; the newest selection has its own order, and the chosen sort
  // must not change it.
  for (int sort = 0; sort < 6; ++sort) {
    chooseSort(screen, sort);
    EXPECT_EQ(shown(screen), newest) << "sort " << sort;
  }
}

TEST_F(GridScreensTest, SearchFiltersTheSelectionInItsOrderAndSurvivesSelectionChanges) {
  std::vector<MovieSeed> movies = kFourMovies;
  // Marks "The Matrix", the only favourite, so the later switch of tile narrows two matches to
  // one.
  movies[3].favourite = true;
  seedMovies(movies);
  auto* screen = openGrid<MoviesScreen>();
  // Spaces around the text and capitals don't count when matching, yet the field itself keeps
  // them, as checked after the tile is clicked.
  type(screen, "  MATRIX ");
  // Still newest first, as without a search: 1650000000 comes before 1600000000.
  EXPECT_EQ(shown(screen), QStringList({"The Matrix", "Matrix"}));
  EXPECT_EQ(screen->countLabel()->text(), "2 movies");
  chooseSort(screen, int(MovieSortType::aToZ));
  EXPECT_EQ(shown(screen), QStringList({"Matrix", "The Matrix"}));
  clickTile(screen, TitleSystemCategory::favourite);
  EXPECT_EQ(screen->searchField()->text(), "  MATRIX ");
  EXPECT_EQ(shown(screen), QStringList({"The Matrix"}));

  type(screen, "nothing like it");
  EXPECT_EQ(screen->gridStack()->currentWidget(), screen->emptyState());
  EXPECT_EQ(screen->countLabel()->text(), "0 movies");
  // Blank text is no filter at all, so the whole favourite selection is back.
  type(screen, "   ");
  EXPECT_EQ(shown(screen), QStringList({"The Matrix"}));
}

TEST_F(GridScreensTest, TypingKeyByKeyShowsWhatAPlainFilterShowsAndKeepsAnUnchangedResult) {
  std::vector<MovieSeed> movies;
  const QStringList names = {"The Matrix", "Matrix Reloaded", "Zorro",  "Mask",
                             "matrimony",  "Alpha",           "Matador"};
  // The added time falls by one with each name, so the default order is the order of the list
  // above.
  for (int i = 0; i < names.size(); ++i)
    movies.push_back({QString::number(i + 1), names[i], QString::number(1700000000 - i), "5.0"});
  seedMovies(movies);
  auto* screen = openGrid<MoviesScreen>();
  const QStringList all = shown(screen);
  // Counts model resets, which is how a rebuilt view is told from one left alone.
  QSignalSpy resets(screen->model(), &QAbstractItemModel::modelReset);
  QLineEdit* field = screen->searchField();
  inLoop([field] { QTest::mouseClick(field, Qt::LeftButton); });
  ASSERT_TRUE(field->hasFocus());
  // Each step: a key, the names a plain filter of the unfiltered rows gives, and whether the view
  // is reset (an unchanged result leaves it alone).
  struct Step {
    Qt::Key key;
    const char* text;
    bool reset;
  };
  // The flags follow from the names. "m" drops Zorro and Alpha and leaves five; "ma" matches the
  // same five, so no reset. "mat" drops Mask, "matr" drops Matador, and "matri" keeps those three.
  // "matrix" drops matrimony, and the space after it is trimmed away, so neither typing nor
  // deleting it changes the rows. Going back to "matri" brings matrimony back, "matriq" matches
  // nothing, and the last step restores three rows.
  const Step steps[] = {{Qt::Key_M, "m", true},
                        {Qt::Key_A, "ma", false},
                        {Qt::Key_T, "mat", true},
                        {Qt::Key_R, "matr", true},
                        {Qt::Key_I, "matri", false},
                        {Qt::Key_X, "matrix", true},
                        {Qt::Key_Space, "matrix ", false},
                        {Qt::Key_Backspace, "matrix", false},
                        {Qt::Key_Backspace, "matri", true},
                        {Qt::Key_Q, "matriq", true},
                        {Qt::Key_Backspace, "matri", true}};
  for (const Step& step : steps) {
    const qsizetype before = resets.size();
    inLoop([field, &step] { QTest::keyClick(field, step.key); });
    ASSERT_EQ(screen->searchField()->text(), step.text);
    // Filters the full list anew for each step, so a screen that only narrowed its previous result
    // would fail on the backspaces.
    QStringList expected;
    for (const QString& name : all) {
      if (name.toLower().contains(QString(step.text).trimmed())) expected << name;
    }
    EXPECT_EQ(shown(screen), expected) << step.text;
    // Compares with the count taken before the key, since the spy keeps adding up over all steps.
    EXPECT_EQ(resets.size() > before, step.reset) << step.text;
  }
}

TEST_F(GridScreensTest, CardsFillTheRowUpToTheRightInset) {
  // A few titles (no scroll bar) and enough for a scroll bar.
  for (const int count : {9, 60}) {
    SCOPED_TRACE(count);
    std::vector<MovieSeed> movies;
    for (int i = 0; i < count; ++i)
      movies.push_back(
          {QString::number(i + 1), QString("Movie %1").arg(i), QString::number(1700000000 - i), ""});
    seedMovies(movies);
    auto* screen = openGrid<MoviesScreen>();
    PosterGridView* grid = screen->grid();
    ASSERT_TRUE(waitUntil(
        [grid] { return grid->isVisible() && grid->visualRect(grid->model()->index(0, 0)).isValid(); }));
    // The inset can be fractional, and it is cut to whole pixels here as the viewport's position
    // is checked against it.
    const int side = int(screen->sizes().sideInset);
    const int columns = gridColumnCount(grid->width() - 2 * side, screen->sizes().maxCardWidth);
    EXPECT_EQ(grid->columnCount(), columns);
    // The row holds every column: the last card of the first row sits beside the first.
    const QRect first = grid->visualRect(grid->model()->index(0, 0));
    // Index columns - 1 is the last card of the first row, so even the run with nine titles needs
    // a row that is filled.
    const QRect last = grid->visualRect(grid->model()->index(columns - 1, 0));
    EXPECT_EQ(last.top(), first.top());
    // visualRect() answers in viewport coordinates; moving it by the viewport's position allows a
    // comparison with the grid's full width.
    const QRect lastCard = grid->cardDelegate()->cardRect(last).translated(grid->viewport()->pos());
    EXPECT_EQ(grid->viewport()->pos().x(), side);
    // To its right: the side inset and the scroll bar's strip, and less than a pixel per column.
    const int bar =
        grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid->verticalScrollBar());
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the first free
    // one.
    const int gap = grid->width() - (lastCard.right() + 1);
    // Holds for nine titles too, where no scroll bar is needed: its strip stays free, so the cards
    // keep their width when the bar appears.
    EXPECT_GE(gap, side + bar);
    // Whole-pixel cells can lose a little in each column. With five columns the gap may be at most
    // five pixels more than the inset and the strip.
    EXPECT_LT(gap, side + bar + columns + 1);
    // Drops the window, so the second count starts with a new screen over the newly seeded movies.
    window.reset();
  }
}

TEST_F(GridScreensTest, TheOpaqueGridPaintsWhatItsAncestorsWouldPaintUnderIt) {
  std::vector<MovieSeed> movies;
  for (int i = 0; i < 60; ++i)
    movies.push_back(
        {QString::number(i + 1), QString("Movie %1").arg(i), QString::number(1700000000 - i), ""});
  seedMovies(movies);
  auto* screen = openGrid<MoviesScreen>();
  PosterGridView* grid = screen->grid();
  QScrollBar* bar = grid->verticalScrollBar();
  // Both widgets must already paint as opaque, otherwise the two grabs would show the same way of
  // painting and prove nothing.
  ASSERT_TRUE(waitUntil([grid, bar] {
    return bar->isVisible() && grid->viewport()->testAttribute(Qt::WA_OpaquePaintEvent) &&
           bar->testAttribute(Qt::WA_OpaquePaintEvent);
  }));
  // Away from the top, a backdrop that moved along with the cards would no longer match what lies
  // under the grid.
  inLoop([bar] { bar->setValue(bar->maximum() / 2); });
  // The whole grid, the pane's rounded corner and border beside the scroll bar included.
  const QRect area(grid->mapTo(screen, QPoint()), grid->size());
  // The screen is grabbed rather than the grid, so the second image contains what the ancestors
  // paint beneath it.
  const QImage opaque = screen->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  // Without a backdrop the opaque painting is switched off, as the next check confirms for the
  // scroll bar, and the ancestors show through.
  grid->setBackdrop(QPixmap());
  ASSERT_FALSE(bar->testAttribute(Qt::WA_OpaquePaintEvent));
  const QImage underneath = screen->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(opaque.size(), underneath.size());
  int worst = 0;
  for (int y = 0; y < opaque.height(); ++y)
    for (int x = 0; x < opaque.width(); ++x) {
      const QRgb a = opaque.pixel(x, y);
      const QRgb b = underneath.pixel(x, y);
      // Keeps the largest difference of any colour channel over all pixels, so one wrong pixel is
      // enough to fail; up to 2 of 255 is accepted.
      worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                        std::abs(qBlue(a) - qBlue(b))});
    }
  EXPECT_LE(worst, 2);
}

// Blocks the screen's database worker until released, so that a test decides when answers come.
class WorkerGate {
 public:
  explicit WorkerGate(CatalogueDatabase& db) {
    // The job captures copies of the shared future and the shared flag, not the gate itself, so it
    // can still use both if the gate is destroyed before the job has returned.
    auto opened = opened_.get_future().share();
    auto started = started_;
    task_.emplace(db.runJob([opened, started](SqliteConnection&) {
      started->store(true);
      opened.wait();
    }));
  }
  // Opens the gate when a test leaves early on a failed assertion; otherwise the worker would wait
  // on it for good.
  ~WorkerGate() { open(); }
  bool started() const { return started_->load(); }
  void open() {
    // A promise throws when its value is set twice, and open() is reached from the test, from
    // finish() and from the destructor.
    if (!isOpen_) opened_.set_value();
    isOpen_ = true;
  }
  // The gate is opened before the wait, because the job can't end while it is closed. Clearing the
  // task lets a second call pass without waiting.
  void finish() {
    open();
    if (task_) waitForTask(std::move(*task_));
    task_.reset();
  }

 private:
  std::promise<void> opened_;
  std::shared_ptr<std::atomic<bool>> started_ = std::make_shared<std::atomic<bool>>(false);
  std::optional<QCoro::Task<>> task_;
  bool isOpen_ = false;
};

TEST_F(GridScreensTest, AnAnswerOfAnEarlierSelectionIsDroppedWhileTheLatestIsPending) {
  std::vector<MovieSeed> movies = kFourMovies;
  movies[0].favourite = true;
  seedMovies(movies);
  auto* screen = openGrid<MoviesScreen>();
  // The gates must use the screen's own handle, since they hold back its queries by standing
  // before them in the same worker's queue.
  CatalogueDatabase& handle = *screen->database();

  // The queue becomes first gate, query for all, second gate, query for favourites. Opening one
  // gate at a time lets exactly one answer through.
  WorkerGate first(handle);
  click(screen->tile(TitleSystemCategory::all));  // its query waits behind the first gate
  WorkerGate second(handle);
  click(screen->tile(TitleSystemCategory::favourite));  // behind the second gate
  // The two reloads started by the clicks; the gates' own jobs are kept in their objects and are
  // not part of this count.
  ASSERT_EQ(runningDetachedTasks(), 2);

  first.open();  // "All" answers while "Favourite" is pending
  ASSERT_TRUE(waitUntil([] { return runningDetachedTasks() == 1; }));
  // One more turn of the loop, so that anything the finished reload still posted has reached the
  // screen before it is checked.
  inLoop([] {});
  EXPECT_TRUE(screen->isLoading());
  EXPECT_EQ(screen->gridStack()->currentWidget(), screen->spinnerPage());
  EXPECT_EQ(screen->gridTitleLabel()->text(), "Favourite Movies");

  second.open();
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  EXPECT_EQ(shown(screen), QStringList({"Zorro"}));
  // Waits for the gate jobs to end while the screen and its database still exist.
  first.finish();
  second.finish();
}

TEST_F(GridScreensTest, SizesFollowTheBody) {
  struct Case {
    double w, h;
    double sidebar, card, inset, aspect;
  };
  // The first three sizes follow the width alone, while the aspect ratio needs both: 1000 wide
  // gives 0.62 at a height of 700 and 0.68 at 600, and 700 high gives 0.6 at a width of 1600.
  for (const Case& c : {Case{1000, 700, 220, 155, 14, 0.62}, Case{2000, 900, 340, 230, 24, 0.6},
                        Case{1000, 600, 220, 155, 14, 0.68}, Case{1600, 700, 288, 208, 22.4, 0.6}}) {
    const TitleGridSizes sizes = titleGridSizes(c.w, c.h);
    EXPECT_DOUBLE_EQ(sizes.sidebarWidth, c.sidebar) << c.w;
    EXPECT_DOUBLE_EQ(sizes.maxCardWidth, c.card) << c.w;
    EXPECT_DOUBLE_EQ(sizes.sideInset, c.inset) << c.w;
    EXPECT_DOUBLE_EQ(sizes.aspectRatio, c.aspect) << c.w << "x" << c.h;
  }
  // Rounded up so that no card is wider than the maximum: 738 / 155 is about 4.8, and five columns
  // are at most 147.6 wide where four would be 184.5. A width below one card still gives one
  // column.
  EXPECT_EQ(gridColumnCount(738, 155), 5);
  EXPECT_EQ(gridColumnCount(100, 155), 1);
  // The wider field starts at exactly 900.
  EXPECT_EQ(gridSearchFieldWidth(900), 360);
  EXPECT_EQ(gridSearchFieldWidth(899), 260);

  // The screen lays its grid out with them: as many columns as the rule gives.
  seedMovies(kFourMovies);
  auto* screen = openGrid<MoviesScreen>();
  const TitleGridSizes sizes = screen->sizes();
  EXPECT_EQ(screen->sidebar()->width(), int(sizes.sidebarWidth));
  // The inset is cut to an integer before doubling, as in the test of the card row, or a
  // fractional inset could give another column count.
  const double inner = screen->grid()->width() - 2 * int(sizes.sideInset);
  EXPECT_EQ(screen->grid()->columnCount(), gridColumnCount(inner, sizes.maxCardWidth));
}

TEST_F(GridScreensTest, SidebarLabelsSitNextToTheirIconsInBothDirections) {
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    // The icon is fully transparent, so any bright pixel found below belongs to the label.
    CategoryTile tile([](int extent, const QColor&) {
      QPixmap none(extent, extent);
      none.fill(Qt::transparent);
      return none;
    });
    tile.setLayoutDirection(direction);
    tile.setText(QString::fromUtf8("أفلام"));
    tile.resize(260, 46);
    QPalette palette = tile.palette();
    // A black ground makes the label stand out by brightness alone.
    palette.setColor(QPalette::Window, Qt::black);
    tile.setPalette(palette);
    tile.setAutoFillBackground(true);
    const QImage drawn = tile.grab().toImage();
    // Both start outside the image on the opposite side; if nothing is drawn, last stays at -1 and
    // the check after the loops stops the test.
    int first = drawn.width();
    int last = -1;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        // Skips the ground and the faint edge pixels of the smoothed letters.
        if (qGray(drawn.pixel(x, y)) < 120) continue;
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
    ASSERT_GE(last, 0);
    // The icon takes 14 to 34 from the starting edge; the label starts 12 after it.
    if (direction == Qt::LeftToRight) {
      // 34 + 12 = 46, with four pixels to spare for the blank edge of the first letter.
      EXPECT_LE(first, 46 + 4);
    } else {
      // The same distance from the right: in a tile 260 wide the label must reach at least pixel
      // 210.
      EXPECT_GE(last, tile.width() - 46 - 4);
    }
  }
}

TEST_F(GridScreensTest, HeartAndDetailsReloadTheSelectionWithoutALoadingPhase) {
  std::vector<MovieSeed> movies = kFourMovies;
  movies.push_back({"2", "alpha", "999999998", "8.1"});  // a second row of stream id 2
  seedMovies(movies);
  auto* screen = openGrid<MoviesScreen>();
  ASSERT_EQ(shown(screen).first(), "alpha");
  PosterGridView* grid = screen->grid();

  // Row 0 is "alpha", stream id 2, which has two rows in the table but one card.
  inLoop([&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cardPoint(screen, 0, true)); });
  ASSERT_TRUE(waitUntil([screen] { return screen->model()->rowAt(0).isFavourite; }));
  // The heart is set for the stream id, so both rows carry it, including the one that has no card.
  EXPECT_EQ(
      waitForTask(db->rawSelect("SELECT COUNT(*) AS n FROM movies WHERE is_favourite = 1")).front()["n"], 2);
  // A click on the heart must not count as a click on the card and open the details.
  EXPECT_TRUE(routes.movieDetails.isEmpty());

  bool loadingSeen = false;
  // The spinner is a page of this stack, so a reload with a loading phase would switch pages and
  // be caught, even if it were over before the final checks.
  QObject::connect(screen->gridStack(), &QStackedWidget::currentChanged, screen,
                   [&, screen] { loadingSeen |= screen->isLoading(); });
  inLoop([&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cardPoint(screen, 1, false)); });
  ASSERT_EQ(routes.movieDetails.size(), 1);
  EXPECT_EQ(routes.movieDetails.front().name, "Zorro");
  // Written straight to the database while the details are open, so the screen can learn of it
  // only by reloading when they are closed.
  waitForTask(db->setMovieWatched("1", true));
  inLoop([this] { navigator()->pop(); });
  ASSERT_TRUE(waitUntil([screen] { return screen->model()->rowAt(1).isWatched; }));
  EXPECT_FALSE(loadingSeen);
  EXPECT_FALSE(screen->isLoading());
}

TEST_F(GridScreensTest, AProviderCategoryStaysSelectedAcrossSorts) {
  seedCategories({{"1", "Action"}, {"2", "Drama"}}, CategoryType::movie);
  std::vector<MovieSeed> movies = kFourMovies;
  // Puts "alpha" and "Matrix" into the second category, one lower-case and one capital name, so
  // the two sorts give opposite orders.
  movies[1].categoryId = "2";
  movies[2].categoryId = "2";
  seedMovies(movies);
  auto* screen = openGrid<MoviesScreen>();
  ASSERT_EQ(screen->categoryList()->count(), 2);
  QListWidget* list = screen->categoryList();
  // The list items are no widgets of their own; the click goes to the viewport at the item's
  // rectangle.
  inLoop([list] {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
  });
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
  EXPECT_EQ(screen->gridTitleLabel()->text(), "Drama");
  EXPECT_EQ(shown(screen), QStringList({"alpha", "Matrix"}));
  chooseSort(screen, int(MovieSortType::aToZ));
  EXPECT_EQ(shown(screen), QStringList({"Matrix", "alpha"}));
  // Sorting runs the query again, and it must do so for the chosen category instead of falling
  // back to all movies.
  EXPECT_EQ(screen->systemCategory(), TitleSystemCategory::api);
  EXPECT_EQ(screen->selectedCategory()->categoryId, "2");
  EXPECT_FALSE(screen->tile(TitleSystemCategory::all)->isSelected());
}

TEST_F(GridScreensTest, AnEmptyCatalogueShowsTheEmptyStateAndProviderColoursApply) {
  // The account is stored before the screen is created, so that its colours are already known when
  // they are checked below.
  const AccountRecord account = storeAccount(iptvUrl());
  (void)account;
  auto* screen = openGrid<MoviesScreen>();
  // No movies were seeded: loading ends on the empty page with a count of zero, not on the
  // spinner.
  EXPECT_EQ(screen->gridStack()->currentWidget(), screen->emptyState());
  EXPECT_EQ(screen->countLabel()->text(), "0 movies");
  EXPECT_EQ(screen->accentColor(), QColor(205, 174, 80));
  EXPECT_EQ(screen->backgroundColor(), QColor(21, 21, 37));
}

}  // namespace
}  // namespace torvane::test

namespace torvane::test {
namespace {

TEST_F(GridScreensTest, AFailedReadEndsLoadingWithASnackBar) {
  // The file is spoilt before the screen exists, so the very first read meets it. It lacks the
  // header SQLite looks for, and the query fails instead of returning no rows.
  QFile file(databasePath());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(4096, 'x'));  // not a database
  file.close();
  auto* screen = new MoviesScreen(titleServices());
  show(screen);
  ASSERT_TRUE(waitForSnack("Failed to load data"));
  // The failure has to end the loading state too, otherwise the spinner would stay behind the
  // message.
  EXPECT_FALSE(screen->isLoading());
  EXPECT_EQ(screen->gridStack()->currentWidget(), screen->emptyState());
}

}  // namespace
}  // namespace torvane::test

#include <QScrollArea>
#include <QWidget>

#include "home_fixture.h"
#include "library/widgets/home_card_images.h"
#include "library/widgets/home_rail_view.h"
#include "library/widgets/home_row_artwork.h"
#include "library/widgets/home_row_model.h"
#include "library/widgets/home_row_section.h"
#include "library/widgets/trending_row.h"

namespace torvane {
namespace {

using test::HomeTest;

using Kind = HomeRowArtwork::Look::Kind;

class HomeCardsTest : public HomeTest {
 public:
  void SetUp() override {
    HomeTest::SetUp();
    images->get("/own.png", test::HttpTestServer::bytes(test::pngBytes(40, 60), "image/png"));
    images->get("/logo.png", test::HttpTestServer::bytes(test::pngBytes(60, 20), "image/png"));
    // Every movie title finds a record whose poster is missing and whose rating is 7.46.
    metadata->answer("/3/search/movie", R"({"results":[{"id":949,"title":"Heat"}]})");
    metadata->answer("/3/movie/949",
                     R"({"id":949,"title":"Heat","vote_average":7.46,"poster_path":"/missing.png"})");
    storeAccount(iptvUrl());
    writeFixtureCatalogue();
  }
  QString image(const char* path) { return images->baseUrl() + QString::fromLatin1(path); }

  // Scrolls the page to `section`: only cards on screen are built.
  static void reveal(HomeScreen* home, QWidget* section) {
    test::inLoop([&] {
      home->findChild<QScrollArea*>(QStringLiteral("HomeBody"))->ensureWidgetVisible(section, 0, 0);
    });
  }
  static HomeRowArtwork::Look lookOf(HomeRowSection* section, int row) {
    const std::shared_ptr<HomeRowArtwork> artwork = section->model()->builtArtwork(row);
    if (!artwork) return {.kind = Kind::nothing};
    return artwork->look(*section->images(), 1.0);
  }
};

TEST_F(HomeCardsTest, ArtworkFallsBackFromThePosterToTheCatalogueImageToTheIcon) {
  execCatalogue(QStringLiteral("UPDATE movies SET stream_icon = '%1', name = 'Heat' WHERE stream_id = '25'")
                    .arg(image("/own.png")));
  execCatalogue(
      QStringLiteral("UPDATE movies SET stream_icon = '%1' WHERE stream_id = '24'").arg(image("/gone.png")));
  execCatalogue(
      QStringLiteral("UPDATE channels SET stream_icon = '%1' WHERE stream_id = '1'").arg(image("/logo.png")));
  HomeScreen* home = openHome();
  HomeRowSection* movies = home->newMoviesSection();
  HomeRowSection* live = home->liveSection();
  ASSERT_TRUE(test::waitUntil([&] { return live->model()->builtCount() > 0; }));
  // (Whether the movie cards are still unbuilt here depends on the first layout pass, which may
  // paint a section before the rows above it take their height: not checked.)
  reveal(home, movies);

  // Movie 25: the metadata poster fails, its own image shows, with the record's rating.
  ASSERT_TRUE(test::waitUntil([&] {
    const auto look = lookOf(movies, 0);
    return look.kind == Kind::image && !look.badge.isEmpty();
  }));
  EXPECT_EQ(lookOf(movies, 0).url, image("/own.png"));
  EXPECT_FALSE(lookOf(movies, 0).contain);
  EXPECT_EQ(lookOf(movies, 0).badge, "★ 7.5");
  // Movie 24: its own image fails too, the movie icon.
  ASSERT_TRUE(test::waitUntil([&] { return lookOf(movies, 1).kind == Kind::icon; }));
  EXPECT_FALSE(lookOf(movies, 1).liveIcon);
  // Live cards: the logo contained, never a rating, and no lookup for their names.
  ASSERT_TRUE(test::waitUntil([&] { return lookOf(live, 0).kind == Kind::image; }));
  EXPECT_TRUE(lookOf(live, 0).contain);
  EXPECT_TRUE(lookOf(live, 0).badge.isEmpty());
  EXPECT_EQ(lookOf(live, 1).kind, Kind::icon);
  EXPECT_TRUE(lookOf(live, 1).liveIcon);
  for (const auto& call : metadata->callsTo("/3/search/movie"))
    EXPECT_EQ(call.param("query").rfind("Channel", 0), std::string::npos) << call.param("query");
}

TEST_F(HomeCardsTest, OnlyBuiltCardsLookTheirTitlesUp) {
  HomeScreen* home = openHome();
  HomeRowSection* movies = home->newMoviesSection();
  ASSERT_EQ(movies->model()->rowCount(), 20);
  reveal(home, movies);
  ASSERT_TRUE(test::waitUntil([&] { return movies->model()->builtCount() > 0; }));
  // 20 cards of 170 px in a 1440 px window: the ones past the edge are neither built nor looked up.
  EXPECT_LT(movies->model()->builtCount(), 20);
  ASSERT_TRUE(test::waitUntil([&] { return !metadata->callsTo("/3/search/movie").empty(); }));
  QStringList built;
  for (HomeRowSection* section : {home->favouritesSection(), home->continueSection(),
                                  home->newSeriesSection(), home->newMoviesSection()}) {
    for (int row = 0; row < section->model()->rowCount(); ++row)
      if (section->model()->builtArtwork(row)) built << section->model()->items().at(row).title;
  }
  for (const auto& call : metadata->callsTo("/3/search/movie")) {
    const QString query = QString::fromStdString(call.param("query"));
    EXPECT_TRUE(built.contains(query)) << call.param("query");
  }
}

TEST_F(HomeCardsTest, SizesFollowTheWindow) {
  HomeScreen* home = openHome();
  const struct {
    int windowWidth;
    double scale;
    double trendingWidth;
  } cases[] = {{1280, 1.0, 360}, {1440, 1.0, 360}, {1728, 1.2, 432}, {1944, 1.35, 486}, {2400, 1.35, 486}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windowWidth);
    window->resize(c.windowWidth, 900);
    ASSERT_TRUE(test::waitUntil([&] { return window->width() == c.windowWidth; }));
    test::pump(0);
    EXPECT_DOUBLE_EQ(HomeScreen::layoutScale(c.windowWidth), c.scale);
    EXPECT_DOUBLE_EQ(home->liveSection()->cardWidth(), 180 * c.scale);
    EXPECT_DOUBLE_EQ(home->liveSection()->artworkHeight(), 100 * c.scale);
    EXPECT_DOUBLE_EQ(home->newMoviesSection()->cardWidth(), 154 * c.scale);
    EXPECT_DOUBLE_EQ(home->newMoviesSection()->artworkHeight(), 222 * c.scale);
    EXPECT_DOUBLE_EQ(home->newMoviesSection()->railHeight(), 222 * c.scale + 68);
    EXPECT_DOUBLE_EQ(home->trendingMoviesRow()->cardWidth(), c.trendingWidth);
    EXPECT_DOUBLE_EQ(home->trendingMoviesRow()->cardHeight(), c.trendingWidth * 9 / 16);
  }
  EXPECT_DOUBLE_EQ(home->newMoviesSection()->railHeight(), 222 * 1.35 + 68);
  window->resize(1280, 900);
  ASSERT_TRUE(test::waitUntil([&] { return window->width() == 1280; }));
  EXPECT_EQ(home->newMoviesSection()->view()->height(), 290);
  EXPECT_DOUBLE_EQ(home->trendingMoviesRow()->cardHeight(), 202.5);
  // A narrow window: the trending cards keep 64 of margin, down to 260.
  home->trendingMoviesRow()->setWindowWidth(400, 1.0);
  EXPECT_DOUBLE_EQ(home->trendingMoviesRow()->cardWidth(), 336);
  home->trendingMoviesRow()->setWindowWidth(300, 1.0);
  EXPECT_DOUBLE_EQ(home->trendingMoviesRow()->cardWidth(), 260);
}

// Images are decoded for the width they are drawn at (never wider than they are).
TEST_F(HomeCardsTest, ImagesAreDecodedAtTheDrawnWidth) {
  images->get("/wide.png", test::HttpTestServer::bytes(test::pngBytes(600, 900), "image/png"));
  HomeCardImages cards(services->artworkImages());
  const struct {
    const char* path;
    int pixelWidth;
    int width;
  } cases[] = {{"/wide.png", 154, 154}, {"/wide.png", 208, 208}, {"/own.png", 154, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixelWidth);
    ASSERT_TRUE(test::waitUntil(
        [&] { return cards.image(image(c.path), c.pixelWidth).status == HomeCardImages::Status::ready; }));
    EXPECT_EQ(cards.image(image(c.path), c.pixelWidth).image.width(), c.width);
  }
  ASSERT_TRUE(test::waitUntil(
      [&] { return cards.image(image("/gone.png"), 154).status == HomeCardImages::Status::failed; }));
}

TEST(HomeRatingBadge, OneDecimalAboveZero) {
  const std::pair<std::optional<double>, QString> cases[] = {
      {7.46, "★ 7.5"}, {7.44, "★ 7.4"}, {10.0, "★ 10.0"}, {0.0, ""}, {std::nullopt, ""}, {-1.0, ""}};
  for (const auto& [rating, badge] : cases) EXPECT_EQ(homeRatingBadge(rating), badge);
}

}  // namespace
}  // namespace torvane

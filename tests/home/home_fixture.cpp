/*
 * Prepares home screen tests: a fake metadata service, an image server, a catalogue with known
 * rows, and routes that note what was opened and hand back placeholder pages. SetUp makes the
 * servers and environment ready before the base class builds on them; a test then writes its
 * catalogue, opens the home screen and looks at what the routes recorded. The catalogue helpers
 * open a handle of their own, wait for each task and close the handle before they return.
 */
#include "home_fixture.h"

#include <QBuffer>
#include <QImage>

#include "catalogue/catalogue_database.h"
#include "catalogue/catalogue_fixture.h"
#include "core/widgets/navigator.h"
#include "support/await.h"

namespace torvane::test {

// The widget has no parent, so whoever receives the page must take ownership. The prefix on the
// object name lets a test recognise the page on top, for example "fake:search".
QWidget* RecordingRoutes::page(const QString& name) {
  opened << name;
  auto* widget = new QWidget;
  widget->setObjectName(QStringLiteral("fake:") + name);
  return widget;
}

QWidget* RecordingRoutes::catalogueLoadingScreen(const CatalogueLoadingOptions& options) {
  loadingOptions << options;
  return page(QStringLiteral("catalogueLoading"));
}

QWidget* RecordingRoutes::searchScreen(QString initialQuery, SearchMediaFilter initialFilter) {
  searches.append({initialQuery, initialFilter});
  return page(QStringLiteral("search"));
}

QWidget* RecordingRoutes::movieDetailsScreen(Movy movie) {
  movieDetails << movie;
  return page(QStringLiteral("movieDetails"));
}

QWidget* RecordingRoutes::seriesDetailsScreen(Sery series) {
  seriesDetails << series;
  return page(QStringLiteral("seriesDetails"));
}

QWidget* RecordingRoutes::livePlayer(LivePlayerRequest request) {
  livePlayers << request;
  return page(QStringLiteral("livePlayer"));
}

// The lambdas capture this, so the recording routes must outlive any home screen that was given
// them.
HomeRoutes RecordingRoutes::homeRoutes() {
  return {this,
          this,
          this,
          this,
          [this] { return page(QStringLiteral("accountInfo")); },
          [this] { return page(QStringLiteral("settings")); }};
}

void HomeTest::SetUp() {
  metadata = std::make_unique<FakeMetadataService>();
  images = std::make_unique<HttpTestServer>();
  // The origins are read from the two servers made just above, so those must exist first.
  metadataKey_ =
      std::make_unique<ScopedEnvValue>("TMDB_API_KEY", QString::fromLatin1(FakeMetadataService::kKey));
  metadataOrigin_ = std::make_unique<ScopedEnvValue>("TORVANE_METADATA_API_ORIGIN", metadata->origin());
  imageOrigin_ = std::make_unique<ScopedEnvValue>("TORVANE_METADATA_IMAGE_ORIGIN", images->baseUrl());
  // Empty trending lists keep the trending rows hidden in tests that set no titles.
  metadata->answer("/3/trending/movie/week", R"({"results":[]})");
  metadata->answer("/3/trending/tv/week", R"({"results":[]})");
  ScreensTest::SetUp();
}

void HomeTest::TearDown() {
  metadata->release(-1);
  ScreensTest::TearDown();
}

void HomeTest::writeFixtureCatalogue() {
  std::vector<ChannelsCompanion> channels;
  for (int i = 1; i <= 25; ++i) {
    ChannelsCompanion c = channel(QString::number(i), QStringLiteral("Channel %1").arg(i));
    // Channels 22 and 25 lie beyond the 20 that the live row shows, so a favourites row built from
    // the live row would miss them.
    c.isFavourite = i == 3 || i == 22 || i == 25;
    channels.push_back(c);
  }
  std::vector<MoviesCompanion> movies;
  for (int i = 1; i <= 25; ++i) {
    // The last value grows with the index, so movie 25 ("1700000025") is the newest.
    MoviesCompanion m =
        movie(QString::number(i), QStringLiteral("Movie %1").arg(i), QString::number(1700000000 + i));
    m.isWatched = i == 24 || i == 25;
    m.isFavourite = i == 10;
    movies.push_back(m);
  }
  std::vector<SeriesCompanion> series;
  for (int i = 1; i <= 30; ++i) {
    // The full qualification is needed because the local vector named series hides the function.
    SeriesCompanion s = torvane::test::series(
        QStringLiteral("s%1").arg(i), QStringLiteral("Series %1").arg(i), QString::number(1700000000 + i));
    s.isFavourite = i == 5;
    s.isWatched = i == 6;
    series.push_back(s);
  }
  auto database = createScreenDatabase();
  waitForTask(database->insertAll(channels));
  waitForTask(database->insertAll(movies));
  waitForTask(database->insertAll(series));
  waitForTask(closeCatalogueDatabase(database));
}

void HomeTest::execCatalogue(const QString& sql) {
  auto database = createScreenDatabase();
  waitForTask(database->rawExecute(sql));
  waitForTask(closeCatalogueDatabase(database));
}

HomeScreen* HomeTest::openHome(bool waitForRowsLoaded) {
  auto* home = new HomeScreen(HomeScreenServices::of(*services), routes.homeRoutes());
  startApp(home);
  // A timeout fails the test but does not stop it, so the caller still gets the screen.
  if (waitForRowsLoaded) EXPECT_TRUE(waitUntil([&] { return !home->isLoading(); }, 20000));
  return home;
}

void HomeTest::popTop(const QVariant& result) {
  inLoop([&] { navigator()->pop(result); });
}

std::string pngBytes(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(QColor(200, 40, 40));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

}  // namespace torvane::test

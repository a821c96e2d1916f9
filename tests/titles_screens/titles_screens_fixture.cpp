/*
 * Supplies the title screen tests with a player service, a metadata client fed by a fake service,
 * a seeded catalogue database and routes that record what they are asked to open. The player's
 * answers are set by the test's thread and read by the server's, so a mutex guards them and an
 * atomic flag holds requests back. SetUp builds these parts on top of the base fixture, and
 * TearDown takes them apart in an order that leaves no page or request using something already
 * gone. Seeding waits for the database, so a page opened afterwards finds the rows.
 */
#include "titles_screens_fixture.h"

#include <QApplication>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>

#include "accounts/playback_block_state.h"
#include "catalogue/channel_categories_companion.h"
#include "catalogue/movies_companion.h"
#include "catalogue/series_companion.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "support/await.h"
#include "titles/metadata_cache_store.h"

namespace torvane::test {

namespace {

// An empty widget without a parent, which whoever opens it has to take over. Its object name tells
// a test which route was followed.
QWidget* page(const QString& name) {
  auto* widget = new QWidget;
  widget->setObjectName(name);
  return widget;
}

}  // namespace

// The request is dropped: live playback leaves no record here, unlike the movie and episode
// players.
QWidget* RecordingRoutes::livePlayer(LivePlayerRequest) {
  return page(QStringLiteral("LivePlayer"));
}

QWidget* RecordingRoutes::moviePlayer(MoviePlayerRequest request) {
  moviePlayers << request;
  return page(QStringLiteral("MoviePlayer"));
}

QWidget* RecordingRoutes::episodePlayer(EpisodePlayerRequest request) {
  episodePlayers << request;
  return page(QStringLiteral("EpisodePlayer"));
}

QWidget* RecordingRoutes::moviesScreen() {
  return page(QStringLiteral("Movies"));
}

QWidget* RecordingRoutes::seriesScreen() {
  return page(QStringLiteral("Series"));
}

QWidget* RecordingRoutes::movieDetailsScreen(Movy movie) {
  movieDetails << movie;
  return page(QStringLiteral("MovieDetails"));
}

QWidget* RecordingRoutes::seriesDetailsScreen(Sery series) {
  seriesDetails << series;
  return page(QStringLiteral("SeriesDetails"));
}

// Notes the database and then goes through the overload above, so one call adds to both
// detailsDatabases and movieDetails. The metadata client is ignored.
QWidget* RecordingRoutes::movieDetailsScreen(Movy movie, std::shared_ptr<CatalogueDatabase> database,
                                             MetadataClient*) {
  detailsDatabases << database;
  return movieDetailsScreen(std::move(movie));
}

QWidget* RecordingRoutes::seriesDetailsScreen(Sery series, std::shared_ptr<CatalogueDatabase> database,
                                              MetadataClient*) {
  detailsDatabases << database;
  return seriesDetailsScreen(std::move(series));
}

// The handler keeps a pointer to this object and runs on the server's threads, so what it shares
// with the tests is either atomic or read under the mutex.
FakePlayerApi::FakePlayerApi() {
  server.get("/player_api.php", [this](const httplib::Request& request, httplib::Response& response) {
    // Waits before the lock is taken and before the answer is read. A test can therefore still set
    // an answer while requests are held, and those requests get the new one. The loop also ends
    // once sleepFor returns false, even if the hold is still on.
    while (held_.load() && server.sleepFor(std::chrono::milliseconds(10))) {
    }
    // A request without an action counts as an empty one and gets the signed-in answer at the end,
    // as does an action not named here.
    const std::string action = request.has_param("action") ? request.get_param_value("action") : "";
    std::lock_guard lock(mutex_);
    // With a charset the test server sends the answer as it is: for plain "application/json" it
    // brotli-compresses large answers at its slowest setting (15 s for 3 MB) before the first byte.
    if (action == "get_vod_info") {
      response.set_content(vod_, "application/json; charset=utf-8");
    } else if (action == "get_series_info") {
      response.set_content(series_, "application/json; charset=utf-8");
    } else {
      response.set_content(R"({"user_info":{"auth":1}})", "application/json");
    }
  });
}

void FakePlayerApi::setVodInfo(std::string body) {
  std::lock_guard lock(mutex_);
  vod_ = std::move(body);
}

// Takes effect for requests answered from now on; a page that has already read its answer keeps
// the old one.
void FakePlayerApi::setSeriesInfo(std::string body) {
  std::lock_guard lock(mutex_);
  series_ = std::move(body);
}

void FakePlayerApi::hold(bool held) {
  held_.store(held);
}

// Picks out one action, because all player requests share a single path. The result holds copies,
// so requests arriving later do not alter it.
std::vector<HttpTestServer::Request> FakePlayerApi::requestsFor(const std::string& action) const {
  std::vector<HttpTestServer::Request> found;
  for (const auto& request : server.requestsTo("/player_api.php"))
    if (request.param("action") == action) found.push_back(request);
  return found;
}

// The plus sign in the password is deliberate test data: it shows whether requests encode it, as
// p%2B1.
void TitlesScreensTest::signIn() {
  storeAccount(playerApi->baseUrl(), QStringLiteral("u"), QStringLiteral("p+1"));
}

// Each step is waited for, so the account is already blocked when the test opens its page.
void TitlesScreensTest::signInBlocked() {
  const AccountRecord account =
      storeAccount(playerApi->baseUrl(), QStringLiteral("u"), QStringLiteral("p+1"));
  PlaybackBlockState& block = services->playbackBlock();
  waitForTask(block.restoreAccountBlockState(account));
  waitForTask(block.markAccountBlocked(account));
}

// The trigger makes SQLite abort each row update on the table, while inserts and reads go on
// working. For "series" it is called fail_series; it lasts as long as the database, and a second
// call for the same table would fail on the existing name. The name goes into the SQL as it is, so
// it must be a plain table name.
void TitlesScreensTest::failWritesTo(const QString& table) {
  waitForTask(db->rawExecute(QStringLiteral("CREATE TRIGGER fail_%1 BEFORE UPDATE ON %1 BEGIN "
                                            "SELECT RAISE(ABORT, 'writes refused'); END")
                                 .arg(table)));
}

// The delta is in eighths of a degree, 120 for a usual wheel notch, and a negative y scrolls down:
// -360 is three notches. The pixel delta stays empty, so the widget has just the angle to go by.
void TitlesScreensTest::wheel(QWidget* widget, QPoint angleDelta) {
  QPointer<QWidget> target(widget);
  inLoop([target, angleDelta] {
    if (!target) return;
    const QPointF at = QRectF(target->rect()).center();
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
  });
}

void TitlesScreensTest::SetUp() {
  ScreensTest::SetUp();
  db = std::make_shared<CatalogueDatabase>(databasePath());
  playerApi = std::make_unique<FakePlayerApi>();
  metadataService = std::make_unique<FakeMetadataService>();
  // Needs the fake service to exist already, since its origin is used for both addresses in the
  // settings. The key is handed out at once, and the cache file lies in the test's own folder.
  metadata = std::make_unique<MetadataClient>(
      MetadataClient::Settings{metadataService->origin(), metadataService->origin()},
      []() -> QCoro::Task<std::optional<QString>> {
        co_return QString::fromLatin1(FakeMetadataService::kKey);
      },
      Clock::current(),
      std::make_unique<MetadataCacheStore>(dir.filePath(QStringLiteral("test_metadata.sqlite"))));
}

// The window goes first, so no page is left using the database or the metadata client. Held
// requests are released next, because waiting for the client to become idle would otherwise wait
// on an answer that cannot come.
void TitlesScreensTest::TearDown() {
  window.reset();
  metadataService->release(-1);
  playerApi->hold(false);
  waitForTask(metadata->whenIdle());
  waitForTask(closeCatalogueDatabase(db));
  db.reset();
  ScreensTest::TearDown();
  // Pages and services borrow the client by plain pointer, so it outlives the base teardown; the
  // service it talks to goes after it.
  metadata.reset();
  metadataService.reset();
}

QString TitlesScreensTest::databasePath() const {
  return Folders::documents() + QStringLiteral("/velmora.sqlite");
}

// Fields not copied here stay unset in the companion. All rows go in with one call, which is
// waited for.
void TitlesScreensTest::seedMovies(const std::vector<MovieSeed>& movies) {
  std::vector<MoviesCompanion> rows;
  for (const MovieSeed& seed : movies) {
    MoviesCompanion m;
    m.streamId = seed.streamId;
    m.name = seed.name;
    m.added = seed.added;
    m.rating = seed.rating;
    m.categoryId = seed.categoryId;
    m.isFavourite = seed.favourite;
    m.isWatched = seed.watched;
    m.watchProgress = seed.progress;
    rows.push_back(std::move(m));
  }
  waitForTask(db->insertAll(std::move(rows), InsertMode::insert));
}

void TitlesScreensTest::seedSeries(const std::vector<SeriesSeed>& series) {
  std::vector<SeriesCompanion> rows;
  for (const SeriesSeed& seed : series) {
    SeriesCompanion s;
    s.seriesId = seed.seriesId;
    s.name = seed.name;
    s.lastModified = seed.lastModified;
    s.rating = seed.rating;
    s.categoryId = seed.categoryId;
    s.isFavourite = seed.favourite;
    rows.push_back(std::move(s));
  }
  waitForTask(db->insertAll(std::move(rows), InsertMode::insert));
}

// One type applies to the whole call and is stored by its name, so categories of two types take
// two calls.
void TitlesScreensTest::seedCategories(const QList<std::pair<QString, QString>>& idAndName,
                                       CategoryType type) {
  std::vector<ChannelCategoriesCompanion> rows;
  for (const auto& [id, name] : idAndName) {
    ChannelCategoriesCompanion c;
    c.categoryId = id;
    c.categoryName = name;
    c.type = categoryTypeName(type);
    rows.push_back(std::move(c));
  }
  waitForTask(db->insertAll(std::move(rows), InsertMode::insert));
}

// Reads the row afresh from the database, so a test sees what was really stored; the result is
// empty if there is no such movie.
std::optional<Movy> TitlesScreensTest::movieRow(const QString& streamId) {
  return waitForTask(db->getMovieByStreamId(streamId));
}

// The same recorder serves both route entries. The pointers lead into the fixture, so the result
// is good only between SetUp and TearDown.
TitleScreenServices TitlesScreensTest::titleServices() {
  return {services->accounts(), &services->artworkImages(), metadata.get(), &routes, &routes};
}

void TitlesScreensTest::show(QWidget* screen) {
  startApp(screen);
}

}  // namespace torvane::test

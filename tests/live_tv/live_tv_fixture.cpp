/*
 * Puts the live TV screen between a local server and a catalogue with known rows, and gives tests
 * the means to drive it and to see what it did. SetUp registers the server's answers before it
 * stores the account with the server's address and writes the catalogue, so the screen can be
 * opened right after. Taps go in through the guide's viewport; results are read back from the
 * server's request log and the captured log. The guide delays are shared between the test and the
 * server's handlers, which is why both sides take the mutex.
 */
#include "live_tv/live_tv_fixture.h"

#include <QDateTime>
#include <QTest>
#include <ctime>

#include "catalogue/catalogue_database.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "library/livetv/live_tv_screen_state.h"
#include "library/widgets/programme_guide_view.h"
#include "live_tv/log_capture.h"
#include "platform/json.h"
#include "player/video_player.h"
#include "support/await.h"
#include "support/test_media.h"

namespace torvane::test {

QWidget* RecordingPlayerRoutes::livePlayer(LivePlayerRequest request) {
  // Called before the request is recorded and before the page exists, so a test sees the preview's
  // state at the moment of the hand-off.
  if (onLive) onLive(request);
  live << request;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("FakeLivePlayer"));
  return page;
}

QWidget* RecordingPlayerRoutes::moviePlayer(MoviePlayerRequest) {
  return new QWidget;
}

QWidget* RecordingPlayerRoutes::episodePlayer(EpisodePlayerRequest) {
  return new QWidget;
}

void LiveTvTest::SetUp() {
  ScreensTest::SetUp();
  // Guide times are shown in local time, so the zone is fixed before a screen is made; tzset makes
  // the process take up the new value.
  qputenv("TZ", "UTC");
  tzset();
  server.get("^/live/.*", HttpTestServer::file(testMedia().ts.toStdString()));
  server.get("/player_api.php", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.get_param_value("stream_id");
    int delay = 0;
    {
      // The handler runs on a server thread. The lock covers just the lookup: if it were held
      // during the sleep, setEpgDelay would block the test for the whole delay.
      std::lock_guard lock(mutex_);
      if (auto it = epgDelays_.find(id); it != epgDelays_.end()) delay = it->second;
    }
    // If sleepFor returns false, the handler leaves without writing a guide.
    if (delay > 0 && !server.sleepFor(std::chrono::milliseconds(delay))) return;
    // One programme around now, titled "Programme <id>" (Base64), and one later the same day.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const std::string title =
        QByteArray("Programme " + QByteArray::fromStdString(id)).toBase64().toStdString();
    // The first programme runs from 30 minutes ago to 30 minutes ahead and the second follows
    // without a gap for an hour, so the first is the current one during a test.
    const Json body = {
        {"epg_listings",
         {{{"title", title}, {"start_timestamp", now - 1800}, {"stop_timestamp", now + 1800}},
          {{"title", "TGF0ZXI="}, {"start_timestamp", now + 1800}, {"stop_timestamp", now + 5400}}}}};
    res.set_content(body.dump(), "application/json");
  });
  storeAccount(server.baseUrl());
  writeCatalogue();
}

void LiveTvTest::TearDown() {
  if (screen) {
    // Everything the screen started ends with it.
    window.reset();
  }
  ScreensTest::TearDown();
}

void LiveTvTest::writeCatalogue(const QString& path) {
  // Without a path the rows go into the file the screen itself reads. With one, a separate copy is
  // made, which a test can put in place later.
  auto database = path.isEmpty() ? createScreenDatabase() : std::make_shared<CatalogueDatabase>(path);
  std::vector<ChannelCategoriesCompanion> categories;
  const auto category = [&](const char* id, const char* name, const char* type) {
    ChannelCategoriesCompanion c;
    c.categoryId = QString::fromLatin1(id);
    c.categoryName = QString::fromLatin1(name);
    c.type = QString::fromLatin1(type);
    c.isHidden = false;
    categories.push_back(c);
  };
  category("1", "News", "live");
  category("2", "Sport", "live");
  category("3", "Empty", "live");
  // Not a live category: it is here to show that the screen leaves it out and lists three.
  category("9", "Films", "movie");
  std::vector<ChannelsCompanion> channels;
  const auto channel = [&](const char* id, const char* name, const char* categoryId, const char* categoryName,
                           bool favourite = false) {
    ChannelsCompanion c;
    c.streamId = QString::fromLatin1(id);
    c.name = QString::fromUtf8(name);
    c.categoryId = QString::fromLatin1(categoryId);
    c.categoryName = QString::fromLatin1(categoryName);
    c.isFavourite = favourite;
    channels.push_back(c);
  };
  channel("41", "Alpha News", "1", "News");
  channel("42", "Beta News", "1", "News");
  channel("43", "Gamma", "1", "News");
  channel("44", "Delta Sport", "2", "Sport");
  // Has a category id but an empty category name, which the preview pane shows as "No category".
  channel("45", "Epsilon", "2", "", true);
  waitForTask(database->insertAll(categories));
  waitForTask(database->insertAll(channels));
  // Closed before returning, so the screen, or a test that copies the file, finds the finished
  // catalogue.
  waitForTask(closeCatalogueDatabase(database));
}

LiveTvScreen* LiveTvTest::openScreen(bool waitForLoad) {
  firstPage = new QWidget;
  startApp(firstPage);
  screen = new LiveTvScreen(*services, players, PreviewPlayerFactory::headless());
  inLoop([this] { navigator()->open(screen); });
  // Waiting is optional because a test with a broken catalogue never gets a finished load. EXPECT
  // lets the function still return the screen after a timeout.
  if (waitForLoad) EXPECT_TRUE(waitUntil([this] { return screen && !screen->state().isLoading(); }));
  return screen;
}

void LiveTvTest::setEpgDelay(const QString& streamId, int ms) {
  std::lock_guard lock(mutex_);
  epgDelays_[streamId.toStdString()] = ms;
}

void LiveTvTest::tapRow(const QString& streamId) {
  // The row is looked up in the guide's present list, so a channel that the search has filtered
  // out cannot be tapped and fails the test.
  ProgrammeGuideView* guide = screen->guide();
  int index = -1;
  for (int i = 0; i < guide->channels().size(); ++i) {
    if (guide->channels()[i].streamId == streamId) index = i;
  }
  ASSERT_GE(index, 0) << streamId.toStdString();
  const QPoint centre = guide->rowRect(index).center();
  // The pointer is guarded because the click runs in the event loop, by which time the viewport
  // may have been destroyed.
  QPointer<QWidget> viewport(guide->viewport());
  inLoop([viewport, centre] {
    if (viewport) QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
  });
}

int LiveTvTest::epgRequests(const QString& streamId) const {
  int count = 0;
  for (const auto& request : server.requestsTo("/player_api.php")) {
    if (request.param("action") == "get_short_epg" && request.param("stream_id") == streamId.toStdString())
      ++count;
  }
  return count;
}

QStringList LiveTvTest::streamFiles() const {
  QStringList files;
  for (const auto& request : server.requests()) {
    const QString path = QString::fromStdString(request.path);
    if (path.startsWith(QStringLiteral("/live/"))) files << path.section(QLatin1Char('/'), -1);
  }
  return files;
}

qsizetype LiveTvTest::openedCount() {
  return LogCapture::all().count(QStringLiteral("▶️ Live preview opened as ts"));
}

bool LiveTvTest::waitForPreviewOf(const QString& streamId, qsizetype openedBefore) {
  return waitUntil(
      [&] {
        // The opening line in the log names no stream, so the last file asked for has to identify
        // the channel. `openedBefore` is the count taken before the action, or 0 after the log was
        // cleared.
        return screen && openedCount() > openedBefore && screen->previewPlayer()->isPlaying() &&
               !streamFiles().isEmpty() && streamFiles().last() == streamId + QStringLiteral(".ts");
      },
      30000);
}

}  // namespace torvane::test

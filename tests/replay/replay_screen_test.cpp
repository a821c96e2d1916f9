#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <map>
#include <mutex>
#include <set>

#include "catalogue/catalogue_database.h"
#include "core/widgets/navigator.h"
#include "library/replay/replay_values.h"
#include "library/screens/replay_screen.h"
#include "library/widgets/replay_channel_model.h"
#include "library/widgets/replay_channel_row_delegate.h"
#include "library/widgets/replay_empty_view.h"
#include "library/widgets/replay_header.h"
#include "library/widgets/replay_preview_panel.h"
#include "platform/folders.h"
#include "player/video_player.h"
#include "screens/screens_fixture.h"
#include "search/recording_routes.h"
#include "support/await.h"
#include "support/test_media.h"

namespace torvane::test {
namespace {

using namespace std::chrono_literals;

// What the server says about one channel. The defaults also serve for channels without an entry:
// status 200 with an empty list and no delay.
struct ArchiveAnswer {
  int status = 200;
  std::string body = R"({"epg_listings":[]})";
  std::chrono::milliseconds delay{0};
};

class ReplayScreenTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    const std::string ts = testMedia().ts.toStdString();
    streams.get("^/live/.*", HttpTestServer::file(ts));
    streams.get("/player_api.php", [this](const httplib::Request& req, httplib::Response& res) {
      // The answer is copied under the lock and the delay comes after it is released, so a test
      // can set a new answer while an earlier request is still waiting with its old one.
      ArchiveAnswer answer;
      {
        std::lock_guard lock(mutex);
        const auto it = answers.find(req.get_param_value("stream_id"));
        if (it != answers.end()) answer = it->second;
      }
      // When the sleep returns false, the handler ends without writing an answer.
      if (answer.delay.count() > 0 && !streams.sleepFor(answer.delay)) return;
      res.status = answer.status;
      res.set_content(answer.body, "application/json");
    });
    // The account points at this server, which is how the screen's requests reach the two handlers
    // above.
    storeAccount(streams.baseUrl());
  }

  // Applies to requests that arrive from now on; one that is already being delayed keeps the
  // answer it copied.
  void answer(const std::string& streamId, ArchiveAnswer value) {
    std::lock_guard lock(mutex);
    answers[streamId] = std::move(value);
  }

  // Channels "1".."n" named as given, with these archive flags.
  void writeChannels(const QList<std::pair<QString, qint64>>& channels) {
    std::vector<ChannelsCompanion> rows;
    int id = 0;
    for (const auto& [name, archive] : channels) {
      ChannelsCompanion row;
      // Ids count up from 1 in list order, so without a search the list's row n of an all-archive
      // catalogue has the id n + 1.
      row.streamId = QString::number(++id);
      row.name = name;
      row.categoryId = QStringLiteral("1");
      row.categoryName = QStringLiteral("News");
      row.tvArchive = archive;
      rows.push_back(row);
    }
    auto database = createScreenDatabase();
    waitForTask(database->insertAll(std::move(rows)));
    // The connection is closed before the screen opens its own, and the wait makes sure that the
    // rows are written by then.
    waitForTask(closeCatalogueDatabase(database));
  }

  ReplayScreen* open() {
    ReplayScreenContext context;
    context.accounts = services->accounts();
    context.images = &services->artworkImages();
    context.players = &routes;
    auto* screen = new ReplayScreen(std::move(context));
    startApp(screen);
    // Loading also ends when it fails, so a test of the failure can use this method too.
    EXPECT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    return screen;
  }

  // Counts the archive requests of one channel since the log was last cleared, by the stream_id
  // they carried.
  size_t archiveRequests(const std::string& streamId) const {
    size_t count = 0;
    for (const auto& request : streams.requestsTo("/player_api.php"))
      count += request.param("stream_id") == streamId;
    return count;
  }

  // The stream ids whose live stream was asked for.
  std::set<std::string> streamsOpened() const {
    // A set, so a stream that is asked for twice appears once. The id is the last path segment up
    // to its dot, as in 4 from 4.ts.
    std::set<std::string> ids;
    for (const auto& request : streams.requests()) {
      if (request.path.rfind("/live/", 0) != 0) continue;
      const std::string file = request.path.substr(request.path.rfind('/') + 1);
      ids.insert(file.substr(0, file.find('.')));
    }
    return ids;
  }

  // False while there is no preview player at all, so it can be polled from the start.
  static bool playing(ReplayScreen* screen) {
    return screen->previewPlayer() && screen->previewPlayer()->isPlaying();
  }

  // Works out what a row shows from the delegate's current state, without reading pixels.
  static ReplayRowContent rowContent(ReplayScreen* screen, const QString& streamId) {
    return replayRowContent(streamId, screen->rowDelegate()->state());
  }

  // Takes a row of the list as filtered at the moment, counted from 0, and clicks its centre in
  // the viewport's coordinates.
  void tapRow(ReplayScreen* screen, int row) {
    QListView* list = screen->channelList();
    const QPoint centre = list->visualRect(list->model()->index(row, 0)).center();
    inLoop([list, centre] { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre); });
  }

  static QStringList names(const QList<Channel>& channels) {
    QStringList out;
    for (const Channel& channel : channels) out << channel.name;
    return out;
  }

  // Guards answers, which the test writes and the server's handler reads.
  std::mutex mutex;
  std::map<std::string, ArchiveAnswer> answers;
  HttpTestServer streams;  // after what its handler reads, so it stops first
  RecordingRoutes routes;
};

TEST_F(ReplayScreenTest, ListsArchiveChannelsAndLoadsTheFirstAtOnce) {
  // An archive flag of 1 is what counts: Two with 0 and Three with 2 are left out, so One and Four
  // remain with the ids 1 and 4.
  writeChannels({{"One", 1}, {"Two", 0}, {"Three", 2}, {"Four", 1}});
  // The 600 ms keep the answer away long enough for the spinner to be seen after open returns. The
  // first title is Base64 for Morning, the second is plain and has no times.
  answer(
      "1",
      {200,
       R"({"epg_listings":[{"title":"TW9ybmluZw==","start":"2024-01-02 14:30:00","end":"2024-01-02 15:30:00"},
                   {"title":"Noon"}]})",
       600ms});
  ReplayScreen* screen = open();
  EXPECT_EQ(names(screen->archiveChannels()), (QStringList{QStringLiteral("One"), QStringLiteral("Four")}));
  ASSERT_TRUE(screen->selectedChannel());
  EXPECT_EQ(screen->selectedChannel()->streamId, QStringLiteral("1"));
  EXPECT_EQ(screen->serverAddress(), streams.baseUrl());
  // Asked without the wait after a tap: the row spins while the answer is on its way.
  EXPECT_EQ(screen->archiveLoading(), QSet<QString>{QStringLiteral("1")});
  EXPECT_EQ(rowContent(screen, QStringLiteral("1")), ReplayRowContent::spinner);
  // Four is not being loaded and has nothing cached, so it shows no spinner.
  EXPECT_EQ(rowContent(screen, QStringLiteral("4")), ReplayRowContent::noEpg);

  ASSERT_TRUE(waitUntil([&] { return screen->shownArchive().contains(QStringLiteral("1")); }));
  EXPECT_TRUE(screen->archiveLoading().isEmpty());
  EXPECT_EQ(rowContent(screen, QStringLiteral("1")), ReplayRowContent::programmes);
  EXPECT_EQ(screen->shownArchive().value(QStringLiteral("1")).size(), 2);
  const auto requests = streams.requestsTo("/player_api.php");
  // One request in all: the channels that are not selected are not loaded in advance.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.front().rawQuery,
            "username=demo&password=demo&action=get_simple_data_table&stream_id=1");
  // The information box shows the first programme in the server's order.
  const ArchiveProgramme first = screen->shownArchive().value(QStringLiteral("1")).first();
  EXPECT_EQ(screen->previewPanel()->programmeTitle(), QStringLiteral("Morning"));
  // The expected text comes from the same formatter with the same locale and clock setting, so the
  // test does not depend on the machine's.
  EXPECT_EQ(screen->previewPanel()->programmeTime(),
            formatProgrammeTimeRange(first, screen->locale(), systemUses24HourClock()));
  EXPECT_EQ(screen->previewPanel()->nameText(), QStringLiteral("One"));

  // The archive and the preview arrive independently, so playback has its own, longer wait.
  ASSERT_TRUE(waitUntil([&] { return playing(screen); }, 30000));
  EXPECT_EQ(streamsOpened(), std::set<std::string>{"1"});
}

TEST_F(ReplayScreenTest, TapsWithinTheWaitOpenOnlyTheLastChannel) {
  writeChannels({{"Start", 1}, {"A", 1}, {"B", 1}, {"C", 1}});
  answer("4", {200, R"({"epg_listings":[{"title":"C show"}]})"});
  ReplayScreen* screen = open();
  // The first channel has to settle before the log is cleared, or its late requests would be
  // counted with those of the taps.
  ASSERT_TRUE(waitUntil(
      [&] { return playing(screen) && screen->archiveCache().contains(QStringLiteral("1")); }, 30000));
  streams.clearLog();
  // Rows 1, 2 and 3 are A, B and C with the ids 2, 3 and 4.
  tapRow(screen, 1);
  tapRow(screen, 2);
  tapRow(screen, 3);
  // The selection follows the tap at once; the requests are what waits.
  EXPECT_EQ(screen->selectedChannel()->name, QStringLiteral("C"));
  // Until C's answer is shown the old row keeps its programmes and C's shows none.
  ASSERT_TRUE(waitUntil([&] { return screen->shownArchive().contains(QStringLiteral("4")); }));
  // The old preview may still be playing, so a live request since the cleared log is needed as
  // well.
  ASSERT_TRUE(waitUntil([&] { return playing(screen) && !streamsOpened().empty(); }, 30000));
  // A tap replaces the one still waiting, so A and B are never asked for.
  EXPECT_EQ(archiveRequests("2") + archiveRequests("3"), 0u);
  EXPECT_EQ(archiveRequests("4"), 1u);
  EXPECT_EQ(streamsOpened(), std::set<std::string>{"4"});
  EXPECT_EQ(screen->previewPanel()->programmeTitle(), QStringLiteral("C show"));
}

TEST_F(ReplayScreenTest, SecondTapHandsTheChannelToThePlayerAndThePreviewReturns) {
  writeChannels({{"Alpha", 1}, {"Beta", 1}, {"Gamma", 1}});
  ReplayScreen* screen = open();
  ASSERT_TRUE(waitUntil(
      [&] { return playing(screen) && screen->archiveCache().contains(QStringLiteral("1")); }, 30000));
  // All three names contain an "a", so the list stays whole while a search is active.
  inLoop([screen] { screen->header()->searchField()->setText(QStringLiteral("a")); });
  // Alpha was selected when the screen opened, which makes this tap the second one on it.
  tapRow(screen, 0);
  tapRow(screen, 0);  // a second tap while the player opens does nothing more
  EXPECT_TRUE(screen->fullScreenOpen());
  // The null check matters: two null pointers would be equal before a page exists.
  ASSERT_TRUE(waitUntil([&] { return currentScreen() == routes.lastPage && routes.lastPage; }));
  ASSERT_EQ(routes.live.size(), 1);
  EXPECT_FALSE(playing(screen));
  const LivePlayerRequest& request = routes.live.first();
  EXPECT_EQ(request.channel.name, QStringLiteral("Alpha"));
  EXPECT_EQ(names(request.channelList), names(screen->filteredChannels()));
  EXPECT_EQ(request.startIndex, 0);
  EXPECT_EQ(request.title, QStringLiteral("REPLAY"));
  EXPECT_EQ(request.server, streams.baseUrl());
  EXPECT_EQ(request.streamFormat, QStringLiteral("ts"));
  // The player gets neither programme data nor a loader for it from this screen.
  EXPECT_TRUE(request.epgByStreamId.isEmpty());
  EXPECT_FALSE(request.epgLoader);

  // Leaving and re-entering the foreground while the player is open restarts nothing.
  streams.clearLog();
  inLoop([screen] { screen->onLifecycleChange(Qt::ApplicationInactive); });
  inLoop([screen] { screen->onLifecycleChange(Qt::ApplicationActive); });
  // Waits 300 ms longer than the screen's debounce, so a restart that was merely delayed would
  // show up in the log.
  pump(ReplayScreen::kDebounceMs + 300);
  EXPECT_FALSE(playing(screen));
  EXPECT_EQ(streams.requestCount(), 0u);

  navigator()->pop();
  ASSERT_TRUE(waitUntil([&] { return !screen->fullScreenOpen() && playing(screen); }, 30000));
  // The archive of Alpha comes from the cache on return; the preview alone is opened again.
  EXPECT_EQ(archiveRequests("1"), 0u);
  EXPECT_EQ(routes.live.size(), 1);
}

TEST_F(ReplayScreenTest, ASelectedChannelTheSearchHidesLeadsThePlayersList) {
  writeChannels({{"Alpha", 1}, {"Beta", 1}, {"Bravo", 1}});
  ReplayScreen* screen = open();
  // The spaces are trimmed and case is ignored: "b" is in Beta and Bravo but not in Alpha, which
  // stays selected.
  inLoop([screen] { screen->header()->searchField()->setText(QStringLiteral("  B ")); });
  EXPECT_EQ(names(screen->filteredChannels()),
            (QStringList{QStringLiteral("Beta"), QStringLiteral("Bravo")}));
  // The preview panel still shows the hidden selection.
  EXPECT_EQ(screen->previewPanel()->nameText(), QStringLiteral("Alpha"));
  inLoop([screen] {
    // The click goes to the child that covers the middle of the card, because a synthetic event
    // reaches the widget it is sent to and not the one on top.
    QWidget* card = screen->previewPanel()->videoCard();
    QTest::mouseClick(card->childAt(card->rect().center()), Qt::LeftButton, {}, QPoint(20, 20));
  });
  ASSERT_TRUE(waitUntil([&] { return routes.live.size() == 1; }));
  const LivePlayerRequest& request = routes.live.first();
  EXPECT_EQ(request.channel.name, QStringLiteral("Alpha"));
  // The hidden channel is put in front of the two matches, so the start index 0 still points at
  // the selected one.
  EXPECT_EQ(names(request.channelList),
            (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Bravo")}));
  EXPECT_EQ(request.startIndex, 0);
  // The pop has to wait until the player page is on top, or it would act on another page.
  ASSERT_TRUE(waitUntil([&] { return currentScreen() == routes.lastPage && routes.lastPage; }));
  navigator()->pop();
  ASSERT_TRUE(waitUntil([&] { return !screen->fullScreenOpen(); }));
}

TEST_F(ReplayScreenTest, AFailedAnswerIsCachedEmptyAndNotAskedAgain) {
  writeChannels({{"Alpha", 1}, {"Beta", 1}});
  // One channel fails with 404 and the other answers with an empty list; both should end as an
  // empty cache entry.
  answer("1", {404, "missing"});
  answer("2", {200, R"([])"});
  ReplayScreen* screen = open();
  // The key has to be present with an empty list, since a missing key would mean that the channel
  // was not loaded yet.
  ASSERT_TRUE(waitUntil([&] { return screen->archiveCache().contains(QStringLiteral("1")); }));
  EXPECT_TRUE(screen->archiveCache().value(QStringLiteral("1")).isEmpty());
  EXPECT_EQ(rowContent(screen, QStringLiteral("1")), ReplayRowContent::noEpg);
  tapRow(screen, 1);
  ASSERT_TRUE(waitUntil([&] { return screen->archiveCache().contains(QStringLiteral("2")); }));
  // Going back and forth shows each channel a second time, and the counts below prove that the
  // cache answered.
  tapRow(screen, 0);
  ASSERT_TRUE(waitUntil([&] { return screen->shownArchive().contains(QStringLiteral("1")); }));
  tapRow(screen, 1);
  ASSERT_TRUE(waitUntil([&] { return screen->shownArchive().contains(QStringLiteral("2")); }));
  EXPECT_EQ(archiveRequests("1"), 1u);
  EXPECT_EQ(archiveRequests("2"), 1u);
  EXPECT_EQ(rowContent(screen, QStringLiteral("2")), ReplayRowContent::noEpg);
}

TEST_F(ReplayScreenTest, LeavingTheForegroundAbandonsTheArchiveAndStopsThePreview) {
  writeChannels({{"Alpha", 1}});
  // Three seconds keep the request in flight while the test leaves the foreground.
  answer("1", {200, R"({"epg_listings":[{"title":"Late"}]})", 3000ms});
  ReplayScreen* screen = open();
  // Both parts have to be under way, or there would be nothing to abandon and nothing to stop.
  ASSERT_TRUE(waitUntil([&] { return playing(screen) && archiveRequests("1") == 1; }, 30000));
  ASSERT_EQ(rowContent(screen, QStringLiteral("1")), ReplayRowContent::spinner);
  inLoop([screen] { screen->onLifecycleChange(Qt::ApplicationInactive); });
  EXPECT_TRUE(screen->appPaused());
  EXPECT_TRUE(screen->archiveLoading().isEmpty());
  EXPECT_EQ(rowContent(screen, QStringLiteral("1")), ReplayRowContent::noEpg);
  ASSERT_TRUE(waitUntil([&] { return !playing(screen); }));
  // An abandoned request leaves no cache entry, unlike a failed one, so the channel can be asked
  // for again.
  EXPECT_FALSE(screen->archiveCache().contains(QStringLiteral("1")));

  // The first request still holds its own copy, "Late", so the title below shows which of the two
  // was used.
  answer("1", {200, R"({"epg_listings":[{"title":"Back"}]})"});
  inLoop([screen] { screen->onLifecycleChange(Qt::ApplicationActive); });
  EXPECT_FALSE(screen->appPaused());
  ASSERT_TRUE(waitUntil([&] { return screen->shownArchive().value(QStringLiteral("1")).size() == 1; }));
  EXPECT_EQ(screen->shownArchive().value(QStringLiteral("1")).first().title, QStringLiteral("Back"));
  // The abandoned request and the new one.
  EXPECT_EQ(archiveRequests("1"), 2u);
  ASSERT_TRUE(waitUntil([&] { return playing(screen); }, 30000));
}

TEST_F(ReplayScreenTest, AMinimisedWindowPausesThePreviewUntilItIsRestored) {
  writeChannels({{"Alpha", 1}});
  ReplayScreen* screen = open();
  ASSERT_TRUE(waitUntil([&] { return playing(screen); }, 30000));
  const auto liveRequests = [this] {
    size_t count = 0;
    // The comparison adds 1 for a path that starts with /live/ and 0 for others.
    for (const auto& request : streams.requests()) count += request.path.rfind("/live/", 0) == 0;
    return count;
  };
  const size_t opened = liveRequests();
  // Goes through the window's state and not through onLifecycleChange, so the link between the two
  // is tested as well.
  inLoop([this] { window->setWindowState(Qt::WindowMinimized); });
  EXPECT_TRUE(screen->appPaused());
  ASSERT_TRUE(waitUntil([&] { return !playing(screen); }));
  inLoop([this] { window->setWindowState(Qt::WindowNoState); });
  EXPECT_FALSE(screen->appPaused());
  ASSERT_TRUE(waitUntil([&] { return playing(screen); }, 30000));
  EXPECT_GT(liveRequests(), opened);  // opened again, not merely unpaused
}

TEST_F(ReplayScreenTest, WithoutArchiveChannelsOrMatchesTheEmptyViewShows) {
  // Flags of 0 and 2 both mean no archive here, so the list is empty although the catalogue is
  // not.
  writeChannels({{"Alpha", 0}, {"Beta", 2}});
  ReplayScreen* screen = open();
  EXPECT_EQ(screen->currentBody(), screen->emptyView());
  EXPECT_EQ(screen->emptyView()->titleText(), QStringLiteral("No replay channels found"));
  EXPECT_EQ(screen->emptyView()->hintText(),
            QStringLiteral("Channels with catch-up or TV archive will appear here."));
  EXPECT_FALSE(screen->selectedChannel());
  // A request made a little late would still be logged within these 200 ms.
  pump(200);
  EXPECT_EQ(streams.requestCount(), 0u);
}

TEST_F(ReplayScreenTest, ASearchWithoutMatchShowsTheEmptyViewAndClearingKeepsTheSelection) {
  // By Unicode's default rules the dotted capital İ becomes an i with a combining dot, so plain
  // lower-casing would not match "istanbul".
  writeChannels({{"Alpha", 1}, {QString::fromUtf8("İSTANBUL SPOR"), 1}});
  ReplayScreen* screen = open();
  QLineEdit* field = screen->header()->searchField();
  inLoop([field] { field->setText(QStringLiteral("zzz")); });
  EXPECT_EQ(screen->currentBody(), screen->emptyView());
  inLoop([field] { field->setText(QStringLiteral("istanbul")); });
  EXPECT_EQ(screen->channelModel()->rowCount(), 1);
  inLoop([field] { field->clear(); });
  // Both channels are back, and Alpha is still selected although neither search listed it.
  EXPECT_EQ(screen->channelModel()->rowCount(), 2);
  EXPECT_EQ(screen->selectedChannel()->name, QStringLiteral("Alpha"));
  EXPECT_EQ(screen->currentBody(), screen->channelList()->parentWidget());
}

TEST_F(ReplayScreenTest, AFailedLoadOffersRetry) {
  const QString file = Folders::documents() + QStringLiteral("/velmora.sqlite");
  // A folder in the place of the database file makes opening the database fail.
  ASSERT_TRUE(QDir().mkpath(file));
  ReplayScreen* screen = open();
  EXPECT_TRUE(screen->loadFailed());
  // The folder has to go before the channels are written, since they need a real file at this
  // path.
  ASSERT_TRUE(QDir(file).removeRecursively());
  writeChannels({{"Alpha", 1}});
  inLoop([screen] { QTest::mouseClick(screen->retryButton(), Qt::LeftButton); });
  // Loading alone is no proof, as it also ends after a failure.
  ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading() && !screen->loadFailed(); }));
  EXPECT_EQ(names(screen->archiveChannels()), QStringList{QStringLiteral("Alpha")});
}

TEST(ReplayPreviewPanelTest, TheChannelNameNeverRunsUnderTheHistoryMark) {
  // Mirroring swaps the sides of the name and the mark, so both directions are measured.
  for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
    SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
    ReplayPreviewPanel panel(nullptr);
    panel.setLayoutDirection(direction);
    ReplayPreviewContent content;
    Channel channel;
    channel.streamId = QStringLiteral("1");
    // Long enough to need more room than the panel can give it, which is when it could reach the
    // mark.
    channel.name = QStringLiteral("Electric Garden Extended International Channel With A Long Name");
    content.channel = channel;
    content.theme = QColor(205, 174, 80);
    panel.setContent(
        content, Translations(direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en")));
    panel.resize(900, 220);
    panel.setSizes(220, 360);
    panel.show();
    // The labels have their final places once the window is laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    auto* name = panel.findChild<QLabel*>(QStringLiteral("ReplayInfoName"));
    auto* mark = panel.findChild<QLabel*>(QStringLiteral("ReplayHistoryMark"));
    ASSERT_TRUE(name && mark);
    // Both rectangles are brought into the panel's coordinates. The name counts by its contents,
    // since the label's margins may lie under the mark.
    const QRect text(name->mapTo(&panel, name->contentsRect().topLeft()), name->contentsRect().size());
    const QRect markArea(mark->mapTo(&panel, QPoint(0, 0)), mark->size());
    EXPECT_FALSE(text.intersects(markArea)) << text.x() << "+" << text.width() << " / " << markArea.x();
    // Without a minimum width, a label squeezed to nothing would pass the check above.
    EXPECT_GT(text.width(), 300);
  }
}

}  // namespace
}  // namespace torvane::test

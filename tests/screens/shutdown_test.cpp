// Closing the window while work runs, and who owns that work: the screens cancel it, the services
// wait for it, and nothing it leaves behind is half-done.
#include <QDialog>

#include "accounts/account_keys.h"
#include "catalogue/catalogue_database.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "catalogue/sync/account_content_state_store.h"
#include "core/preference_keys.h"
#include "core/widgets/navigator.h"
#include "library/screens/home_screen.h"
#include "platform/async.h"
#include "screens_fixture.h"
#include "support/await.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;
using test::ScreensTest;
using test::waitForTask;

// The state a load must leave alone when it is abandoned.
struct CatalogueState {
  std::optional<QString> revision;
  qint64 movies = 0;
  qint64 favourites = 0;
  QString integrity;
  bool operator==(const CatalogueState&) const = default;
};

class ShutdownTest : public ScreensTest {
 protected:
  // A loaded catalogue of the stored account with one favourite.
  AccountRecord loadedAccount() {
    const AccountRecord account = storeAccount(iptvUrl());
    loadCatalogueNow();
    auto database = createScreenDatabase();
    const QList<QVariantMap> first = waitForTask(database->rawSelect("SELECT stream_id FROM movies LIMIT 1"));
    waitForTask(database->setMovieFavourite(first.value(0).value("stream_id").toString(), true));
    waitForTask(closeCatalogueDatabase(database));
    return account;
  }
  CatalogueState catalogueState() {
    CatalogueState state;
    state.revision = prefs().getString(PreferenceKeys::contentCatalogRevision);
    state.movies = countRows("SELECT COUNT(*) FROM movies");
    state.favourites = countRows("SELECT COUNT(*) FROM movies WHERE is_favourite = 1");
    auto database = createScreenDatabase();
    state.integrity = waitForTask(database->rawSelect("PRAGMA integrity_check")).value(0).first().toString();
    waitForTask(closeCatalogueDatabase(database));
    return state;
  }
  // As closing the window does: the screens go, then the app ends the work still running.
  void closeWindow() {
    window.reset();
    EXPECT_TRUE(services->shutDown(15000)) << "work still running after the window closed";
    EXPECT_EQ(runningDetachedTasks(), 0);
  }
};

struct CloseMoment {
  const char* name;
  const char* delayed;  // the answer held back ("" holds every answer, the login's included)
  const char* arrived;  // the request that marks the moment, and how many of it
  int count;
};

class CloseDuringLoadTest : public ShutdownTest, public ::testing::WithParamInterface<CloseMoment> {};

TEST_P(CloseDuringLoadTest, EndsCleanlyAndLeavesTheCatalogueAsItWas) {
  const CloseMoment& c = GetParam();
  const AccountRecord account = loadedAccount();
  const CatalogueState before = catalogueState();
  ASSERT_EQ(before.favourites, 1);
  // Another account's catalogue is stored: the splash checks this account, then loads.
  markCatalogueStored(QStringLiteral("another-account"));
  service().setDelay(c.delayed, 5s);
  startApp();
  ASSERT_TRUE(test::waitUntil([&] { return service().requestCount(c.arrived) >= c.count; }, 20000));
  closeWindow();
  EXPECT_EQ(catalogueState(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, CloseDuringLoadTest,
    ::testing::Values(CloseMoment{"accountCheck", "", "login", 1},
                      CloseMoment{"liveSection", "get_live_streams", "get_live_streams", 2},
                      CloseMoment{"moviesSection", "get_vod_streams", "get_vod_streams", 2},
                      CloseMoment{"seriesSection", "get_series", "get_series", 2}),
    [](const ::testing::TestParamInfo<CloseMoment>& info) { return std::string(info.param.name); });

TEST_F(ShutdownTest, ClosingDuringTheMarksRestoreKeepsTheOldCatalogueOrTheNewOneWhole) {
  const AccountRecord account = loadedAccount();
  // A large snapshot, so that the restore at the end of the transaction takes a while.
  nlohmann::json movies = nlohmann::json::object();
  for (int i = 0; i < 5000; ++i) {
    movies[std::to_string(900000 + i)] = {
        {"favourite", true}, {"watched", false}, {"progress", 0}, {"duration", 0}, {"at", 0}};
  }
  ASSERT_TRUE(prefs().setString(AccountContentStateStore::accountContentStateKey(accountKey(account)),
                                QString::fromStdString(nlohmann::json{{"movies", movies}}.dump())));
  const CatalogueState before = catalogueState();
  auto* screen = loadingScreen(CatalogueLoadingOptions::startup());
  startApp(screen);
  ASSERT_TRUE(test::waitUntil([&] { return screen->steps()[1].done; }, 30000));  // series in
  closeWindow();
  const CatalogueState after = catalogueState();
  EXPECT_EQ(after.integrity, "ok");
  if (after.revision == before.revision) {
    EXPECT_EQ(after, before) << "rolled back: the old catalogue, whole";
  } else {
    EXPECT_EQ(after.movies, before.movies) << "committed: the new catalogue, whole";
    EXPECT_EQ(after.favourites, 1);
  }
}

TEST_F(ShutdownTest, ALoadStartedWhileAnotherIsCancelledWaitsForIt) {
  loadedAccount();
  service().setDelay("get_vod_streams", 3s);
  auto* first = loadingScreen(CatalogueLoadingOptions::startup());
  startApp(first);
  ASSERT_TRUE(test::waitUntil([&] { return service().requestCount("get_vod_streams") >= 2; }, 20000));
  // As an account switch does: a new locked load becomes the only route; the first is cancelled.
  service().resetSwitches();
  const int liveBefore = service().requestCount("get_live_streams");
  AsyncMutex& lock = services->catalogueLoadLock();
  auto* second = loadingScreen(CatalogueLoadingOptions::startup());
  navigator()->pushAndClear(second);
  ASSERT_TRUE(test::waitUntil([&] { return second->isLoading(); }, 5000));
  EXPECT_LE(lock.waitingCount(), 1) << "never more than the one load waiting";
  ASSERT_TRUE(waitForScreen<HomeScreen>(30000));
  EXPECT_EQ(service().requestCount("get_live_streams"), liveBefore + 1) << "one load ran after the first";
  EXPECT_FALSE(lock.isLocked());
  EXPECT_EQ(catalogueState().favourites, 1);
}

TEST_F(ShutdownTest, HomeScreenGoingWhileTheRefreshQuestionIsOpenEndsItsWork) {
  storeAccount(iptvUrl());
  loadCatalogueNow();
  ASSERT_TRUE(prefs().setString(PreferenceKeys::settingsAutoRefresh, QStringLiteral("daily")));
  auto* home = qobject_cast<HomeScreen*>(services->routes().homeScreen());
  startApp(home);
  ASSERT_TRUE(test::waitUntil([&] { return home->findChild<QDialog*>("HomeRefreshDialog") != nullptr; }));
  EXPECT_GT(runningDetachedTasks(), 0) << "the question is awaited";
  closeWindow();  // fails when the awaiting coroutine never ends (LeakSanitizer would report its frame)
}

}  // namespace
}  // namespace torvane

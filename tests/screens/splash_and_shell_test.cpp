/*
 * Starts the app with a prepared account and checks which screen the account check leads to and
 * what that screen says. A test sets up the account, the marker telling whose catalogue is stored
 * and the answers of the test servers, then calls startApp and waits for the result. That order
 * matters, because startApp sets the check going. The splash tests cover the choice between login,
 * shell, catalogue loading and staying on the splash. The shell tests build the shell directly and
 * cover the later re-check, which changes the banner, loads the catalogue again or does nothing
 * when the shell is outdated.
 */
#include <QLabel>
#include <QPushButton>

#include "accounts/account_keys.h"
#include "accounts/account_store.h"
#include "accounts/playback_block_state.h"
#include "accounts/screens/login_screen.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "core/preference_keys.h"
#include "core/widgets/highlight_panel.h"
#include "core/widgets/navigator.h"
#include "library/screens/home_screen.h"
#include "library/screens/library_shell.h"
#include "library/screens/splash_screen.h"
#include "platform/preferences_store.h"
#include "screens_fixture.h"
#include "support/await.h"

namespace torvane {
namespace {

using test::ScreensTest;
using test::waitForTask;

// Expected for a server that can't be reached and also for a re-check that ends as invalid, so a
// failed sign-in that is not a refusal reads as a connection problem.
const QString kOffline = QStringLiteral("Unable to connect. Your library and account are retained.");
const QString kBlockedBanner =
    QStringLiteral("Subscription inactive. Playback is blocked; your saved library is available.");

// The address stays on the loopback interface, so a sign-in sent there fails without depending on
// an outside network.
QString closedServer() {
  return QStringLiteral("http://127.0.0.1:%1").arg(test::closedPort());
}

class SplashTest : public ScreensTest {};

TEST_F(SplashTest, NoStoredAccountOpensTheLoginScreenWithoutChecking) {
  startApp();
  auto* splash = current<SplashScreen>();
  ASSERT_TRUE(splash);
  QPointer<SplashScreen> guard(splash);
  ASSERT_TRUE(waitForScreen<LoginScreen>());
  // Depth 1 means the login screen replaced the splash instead of being stacked on it, so going
  // back can't return to the splash.
  EXPECT_EQ(navigator()->depth(), 1);
  // With no account there is nothing to verify, so neither the service nor the backend may see a
  // request.
  EXPECT_EQ(service().requestCount("login"), 0);
  EXPECT_EQ(backend->requestCount(), 0u);
}

TEST_F(SplashTest, StoredCatalogueOpensTheShellAtOnceAndRechecksInTheBackground) {
  const AccountRecord account = storeAccount(iptvUrl());
  // The marker carries this account's own key, which is what lets the start skip the loading
  // screen. With the key of another account the same sign-in ends on CatalogueLoadingScreen.
  markCatalogueStored(accountKey(account));
  startApp();
  auto* shell = waitForScreen<LibraryShell>();
  ASSERT_TRUE(shell);
  EXPECT_TRUE(qobject_cast<HomeScreen*>(shell->home()));
  EXPECT_EQ(shell->home()->objectName(), "saved-library");
  // The background re-check signs in once and, the account being fine, shows no banner.
  ASSERT_TRUE(
      test::waitUntil([&] { return service().requestCount("login") == 1 && !shell->isChecking(); }, 15000));
  EXPECT_FALSE(shell->banner()->isVisible());
  EXPECT_EQ(navigator()->depth(), 1);
}

TEST_F(SplashTest, StoredCatalogueWithTheServerDownShowsTheOfflineBanner) {
  const AccountRecord account = storeAccount(closedServer());
  markCatalogueStored(std::nullopt);  // no catalogue key counts as this account's
  startApp();
  auto* shell = waitForScreen<LibraryShell>();
  ASSERT_TRUE(shell);
  // The shell can appear before the background check has failed, so the banner is waited for
  // instead of being read at once.
  ASSERT_TRUE(test::waitUntil([&] { return shell->banner()->isVisible(); }, 15000));
  EXPECT_EQ(shell->bannerText()->text(), kOffline);
  // The shared block state must agree with the banner, since it outlives the shell's widgets.
  EXPECT_TRUE(services->playbackBlock().value().offline);
}

TEST_F(SplashTest, AllowedOpensTheLockedCatalogueLoadingScreen) {
  storeAccount(iptvUrl());
  // The stored catalogue belongs to a different key, so an account that signs in without trouble
  // still has to load its own.
  markCatalogueStored(QStringLiteral("another-account"));
  startApp();
  auto* loading = waitForScreen<CatalogueLoadingScreen>();
  ASSERT_TRUE(loading);
  // One entry means the loading screen was opened a single time for this start.
  ASSERT_EQ(loadingOptions.size(), 1);
  EXPECT_EQ(loadingOptions.first(), CatalogueLoadingOptions::startup());
  // Pins the pause itself. The comparison with startup() above would still pass if that value
  // changed, as both sides would change together.
  EXPECT_EQ(loadingOptions.first().sectionPauseMs, 1000);
  // The load runs and leaves the home screen as the only route.
  auto* home = waitForScreen<HomeScreen>(30000);
  ASSERT_TRUE(home);
  EXPECT_EQ(navigator()->depth(), 1);
}

// The answers that keep the splash, each with its message (the catalogue is another account's).
struct SplashFailure {
  const char* name;
  // A plain function pointer, so the lambdas in the table below can't capture anything and get the
  // fixture as their argument.
  void (*arrange)(ScreensTest&);
  const char* text;
};

// Takes the fixture's helpers from ScreensTest and the table row from WithParamInterface, so one
// test body runs once for each SplashFailure.
class SplashFailureTest : public ScreensTest, public ::testing::WithParamInterface<SplashFailure> {};

TEST_P(SplashFailureTest, StaysOnTheSplashWithItsMessageAndRetry) {
  GetParam().arrange(*this);
  // Another account's catalogue leaves nothing to fall back on. With this account's own one, an
  // unreachable backend would open the shell offline instead of keeping the splash.
  markCatalogueStored(QStringLiteral("another-account"));
  startApp();
  auto* splash = current<SplashScreen>();
  ASSERT_TRUE(splash);
  // The message is settled once the check ends; before that the splash still shows its checking
  // text.
  ASSERT_TRUE(test::waitUntil([&] { return !splash->isChecking(); }, 20000));
  EXPECT_TRUE(splash->isStatusShown());
  EXPECT_TRUE(splash->statusPanel()->isVisible());
  EXPECT_EQ(splash->statusText(), QString::fromUtf8(GetParam().text));
  EXPECT_TRUE(splash->retryButton()->isVisible());
  // Compares with the pointer taken at the start, so a second splash opened in place of the first
  // would fail here.
  EXPECT_EQ(current<SplashScreen>(), splash);
}

// The last argument turns the row's name into the test's name, so names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Answers, SplashFailureTest,
    ::testing::Values(
        SplashFailure{"blocked", [](ScreensTest& t) { t.storeAccount(t.iptvUrl(), "expired", "expired"); },
                      "Your subscription is not active. Please renew it."},
        SplashFailure{"invalid", [](ScreensTest& t) { t.storeAccount(closedServer()); },
                      "Unable to sign in to any available server. Your account is saved; please retry."},
        SplashFailure{"backendUnavailableOverAnotherCatalogue",
                      [](ScreensTest& t) {
                        t.backendDown();
                        // The fourth argument is the provider code that answerProvider uses in the
                        // shell tests. With it set, a backend that is down gives the unavailable
                        // answer even though the address itself belongs to the running test
                        // service.
                        t.storeAccount(t.iptvUrl(), "demo", "demo", QStringLiteral("acme"));
                      },
                      "Unable to verify your subscription. Check your connection and retry."}),
    [](const ::testing::TestParamInfo<SplashFailure>& info) { return std::string(info.param.name); });

TEST_F(SplashTest, BlockedAnswerStoresTheFlagSoTheNextStartShowsTheBlockedBanner) {
  const AccountRecord account = storeAccount(iptvUrl(), "expired", "expired");
  markCatalogueStored(QStringLiteral("another-account"));
  startApp();
  auto* splash = current<SplashScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return !splash->isChecking(); }, 15000));
  // The flag is kept under a key made from the account, so one blocked account does not mark
  // another.
  EXPECT_EQ(prefs().getBool(playbackBlockedKey(accountKey(account))), true);

  // Next start, with this account's catalogue stored: the shell with the blocked banner.
  markCatalogueStored(accountKey(account));
  // Dropping the window and resetting the shared state imitate a new process inside one test: the
  // widgets and the in-memory block state of the first run are gone before startApp builds the
  // next window.
  window.reset();
  services->playbackBlock().resetPlaybackBlockState();
  startApp();
  auto* shell = waitForScreen<LibraryShell>();
  ASSERT_TRUE(shell);
  ASSERT_TRUE(test::waitUntil([&] { return shell->banner()->isVisible(); }, 15000));
  EXPECT_EQ(shell->bannerText()->text(), kBlockedBanner);
}

TEST_F(SplashTest, RetryRunsTheWholeCheckAgain) {
  storeAccount(iptvUrl());
  markCatalogueStored(QStringLiteral("another-account"));
  // An HTTP 500 counts as invalid, not as blocked, which the lastAccess check below confirms.
  service().setStatus("", 500);
  startApp();
  auto* splash = current<SplashScreen>();
  ASSERT_TRUE(test::waitUntil([&] { return !splash->isChecking(); }, 15000));
  EXPECT_EQ(splash->lastAccess(), SavedAccess::invalid);

  // Has to come before the click, because the click starts a new check at once and would meet the
  // 500 again.
  service().resetSwitches();
  test::click(splash->retryButton());
  EXPECT_TRUE(waitForScreen<CatalogueLoadingScreen>());
}

TEST_F(SplashTest, UnreachableBackendOverThisAccountsCatalogueOpensTheShellOffline) {
  backendDown();
  const AccountRecord account = storeAccount(iptvUrl(), "demo", "demo", QStringLiteral("acme"));
  markCatalogueStored(std::nullopt, /*initialDataLoaded=*/false);  // never loaded: still "own"
  startApp();
  auto* shell = waitForScreen<LibraryShell>(20000);
  ASSERT_TRUE(shell);
  // Read without waiting: the splash already knew the backend was unreachable when it opened the
  // shell, so the banner is there from the start.
  EXPECT_TRUE(shell->banner()->isVisible());
  EXPECT_EQ(shell->bannerText()->text(), kOffline);
  // Opened without a re-check.
  test::pump(300);
  // The zero has a meaning because of the pump before it, which gives a late check 300 ms to show
  // itself.
  EXPECT_EQ(service().requestCount("login"), 0);
  EXPECT_FALSE(shell->isChecking());
}

// Calls the static text function directly, so no window or account is needed. Its arguments are
// whether a check is running, the last answer if there is one, and whether Arabic is wanted; the
// last call passes false and gets English.
TEST_F(SplashTest, ArabicStatusTexts) {
  EXPECT_EQ(SplashScreen::splashStatusText(true, std::nullopt, true), "جاري التحقق من الحساب والاشتراك…");
  EXPECT_EQ(SplashScreen::splashStatusText(false, SavedAccess::blocked, true),
            "الاشتراك غير نشط. يرجى تجديده.");
  EXPECT_EQ(SplashScreen::splashStatusText(false, SavedAccess::unavailable, false),
            "Unable to verify your subscription. Check your connection and retry.");
}

class ShellTest : public ScreensTest {
 protected:
  // Puts the shell up without going through the splash. The re-check on opening is off by default,
  // so a login counted by a test comes from the check that the test itself started.
  LibraryShell* openShell(const AccountRecord& account, bool recheckOnOpen = false) {
    auto* shell = new LibraryShell(*services, account, nullptr, false, recheckOnOpen);
    startApp(shell);
    return shell;
  }
};

// The banner after a re-check, by answer.
struct RecheckCase {
  const char* name;
  const char* user;  // demo: active; banned: blocked
  bool serverFails;  // the login answers HTTP 500: invalid
  bool banner;
  // Read when banner is true, to choose between kBlockedBanner and kOffline.
  bool blockedText;
};

class ShellRecheckTest : public ShellTest, public ::testing::WithParamInterface<RecheckCase> {};

TEST_P(ShellRecheckTest, AnswerDrivesTheBanner) {
  const RecheckCase& c = GetParam();
  const AccountRecord account = storeAccount(iptvUrl(), c.user, c.user);
  markCatalogueStored(accountKey(account));
  // Awaited before the shell is built, so the shell does not start while the account's block state
  // is still being restored.
  waitForTask(services->playbackBlock().restoreAccountBlockState(account));
  if (c.serverFails) service().setStatus("", 500);
  LibraryShell* shell = openShell(account);
  // Shown by hand, so the allowed case has to hide a visible banner instead of finding it hidden
  // already.
  shell->banner()->show();
  // The click and the isChecking test share one step of the event loop, so a quick answer can't
  // end the check between them.
  test::inLoop([shell] {
    QTest::mouseClick(shell->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(shell->isChecking());
  });
  ASSERT_TRUE(test::waitUntil([&] { return !shell->isChecking(); }, 15000));
  EXPECT_EQ(current<LibraryShell>(), shell);
  EXPECT_EQ(shell->banner()->isVisible(), c.banner);
  if (c.banner) {
    EXPECT_EQ(shell->bannerText()->text(), c.blockedText ? kBlockedBanner : kOffline);
  }
  EXPECT_TRUE(shell->retryButton()->isEnabled());
}

// In the second row the user banned reaches the server and is refused, which gives the blocked
// text. In the third the user demo is fine but the server fails, which gives the offline text.
INSTANTIATE_TEST_SUITE_P(Answers, ShellRecheckTest,
                         ::testing::Values(RecheckCase{"allowed", "demo", false, false, false},
                                           RecheckCase{"blocked", "banned", false, true, true},
                                           RecheckCase{"invalid", "demo", true, true, false}),
                         [](const ::testing::TestParamInfo<RecheckCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ShellTest, RetryPressedTwiceQuicklyStartsOneRecheck) {
  const AccountRecord account = storeAccount(iptvUrl());
  loadCatalogueNow();
  // Long enough that the first check is still running when the second press and the direct call
  // arrive, even on a loaded machine.
  service().setDelay("", std::chrono::milliseconds(3000));
  LibraryShell* shell = openShell(account);
  shell->banner()->show();
  test::click(shell->retryButton());
  test::click(shell->retryButton());
  shell->recheckAccount();
  ASSERT_TRUE(test::waitUntil([&] { return !shell->isChecking(); }, 15000));
  // Two presses and a direct call lead to one sign-in: requests made during a running check are
  // dropped. A second accepted one would raise the count above 1.
  EXPECT_EQ(service().requestCount("login"), 1);
}

TEST_F(ShellTest, AllowedOnAnotherServerLoadsTheCatalogueAsTheOnlyRoute) {
  const QString oldServer = closedServer();
  const AccountRecord account = storeAccount(oldServer, "demo", "demo", QStringLiteral("acme"));
  markCatalogueStored(accountKey(account));
  // The provider's answer no longer lists the address the account was stored with. The check
  // therefore succeeds on a different server, and the catalogue stored for the old one is loaded
  // again.
  answerProvider(QStringLiteral("acme"), Json{{"new", iptvUrl().toStdString()}});
  LibraryShell* shell = openShell(account);
  navigator()->open(new QWidget);  // a screen above the shell is removed too
  shell->recheckAccount();
  auto* loading = waitForScreen<CatalogueLoadingScreen>(20000);
  ASSERT_TRUE(loading);
  EXPECT_EQ(navigator()->depth(), 1);
  // value(0) gives a default-built entry when the list is empty, where first() would assert.
  EXPECT_EQ(loadingOptions.value(0), CatalogueLoadingOptions::startup());
  EXPECT_TRUE(waitForScreen<HomeScreen>(30000));
}

TEST_F(ShellTest, ShellOpenedOfflineOverANeverLoadedCatalogueLoadsItOnceAllowed) {
  const AccountRecord account = storeAccount(iptvUrl(), "demo", "demo", QStringLiteral("acme"));
  markCatalogueStored(std::nullopt, /*initialDataLoaded=*/false);
  answerProvider(QStringLiteral("acme"), Json{{"main", iptvUrl().toStdString()}});
  // Puts the account in the state that an offline start leaves behind, before the shell is built
  // on it.
  services->playbackBlock().markAccountOffline(account);
  LibraryShell* shell = openShell(account);
  shell->recheckAccount();
  ASSERT_TRUE(waitForScreen<CatalogueLoadingScreen>(20000));
  auto* home = waitForScreen<HomeScreen>(30000);
  ASSERT_TRUE(home);
  ASSERT_TRUE(test::waitUntil([&] { return !home->isLoading(); }, 20000));
  // The home holds 20 live channels while the table has 24 rows, so the two counts check different
  // things: what the screen picks and what the load stored.
  EXPECT_EQ(home->liveChannels().size(), 20);
  EXPECT_EQ(countRows(QStringLiteral("SELECT COUNT(*) FROM channels")), 24);
}

TEST_F(ShellTest, AShellPassedByANewerGenerationNoLongerActs) {
  const AccountRecord account = storeAccount(iptvUrl());
  loadCatalogueNow();
  LibraryShell* shell = openShell(account);
  EXPECT_TRUE(shell->isCurrent());
  // The reset moves the block state on to a new generation, so the shell, though still open,
  // belongs to an older one.
  services->playbackBlock().resetPlaybackBlockState();
  EXPECT_FALSE(shell->isCurrent());
  shell->recheckAccount();
  // Leaves time for a request to arrive if the outdated shell had started one after all.
  test::pump(200);
  EXPECT_FALSE(shell->isChecking());
  EXPECT_EQ(service().requestCount("login"), 0);
}

}  // namespace
}  // namespace torvane

/*
 * Drives the catalogue loading screen as a refresh over another page, as a first load and as a
 * locked startup load. These tests slow down or break one of the service's actions, or leave the
 * account out, then wait on the step rows, a message or the navigator and check what was stored
 * and which screen is on top. A refresh reports true or false to whoever pushed it, while the
 * other two kinds give way to the login or home screen. The remaining cases call the screen's
 * methods without starting a load, and those that build a screen delete it themselves.
 */
#include <QLabel>
#include <QPushButton>

#include "accounts/account_keys.h"
#include "accounts/account_store.h"
#include "accounts/screens/login_screen.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "core/app_language.h"
#include "core/preference_keys.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "library/screens/home_screen.h"
#include "platform/async.h"
#include "platform/preferences_store.h"
#include "screens_fixture.h"
#include "support/await.h"

namespace torvane {
namespace {

using test::ScreensTest;

class LoadingTest : public ScreensTest {
 protected:
  // A home screen at the bottom, a refresh screen pushed over it; `refreshResult` receives its
  // result (the fixture's, so that it outlives the test body).
  CatalogueLoadingScreen* pushRefresh() {
    // A blank page stands in for the home screen; closing the refresh then returns to depth 1.
    startApp(new QWidget);
    auto* screen = loadingScreen(CatalogueLoadingOptions::homeRefresh());
    // The lambda captures nothing and takes what it needs as parameters, because parameters are
    // kept in the coroutine frame while captures would die with the temporary lambda at the first
    // suspension. The result is written only after the push completes, so an empty optional means
    // the refresh is still open.
    startDetached(
        [](Navigator* nav, QWidget* s, std::optional<QVariant>* out) -> QCoro::Task<> {
          QCoro::Task<QVariant> pushing = nav->push(s);
          *out = co_await pushing;
        }(navigator(), screen, &refreshResult),
        "refresh in test");
    return screen;
  }
  std::optional<QVariant> refreshResult;
  // Row count of the stored movies, used to tell whether an abandoned refresh has changed the
  // catalogue.
  qint64 movieCount() { return countRows(QStringLiteral("SELECT COUNT(*) FROM movies")); }
};

TEST_F(LoadingTest, RefreshThatCompletesClosesWithTrue) {
  const AccountRecord account = storeAccount(iptvUrl());
  loadCatalogueNow();
  CatalogueLoadingScreen* screen = pushRefresh();
  const std::optional<QVariant>& result = refreshResult;
  EXPECT_TRUE(screen->exitButton()->isVisible());
  EXPECT_EQ(screen->exitButton()->text(), "Back");
  ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }, 30000));
  EXPECT_EQ(*result, QVariant(true));
  EXPECT_EQ(navigator()->depth(), 1);
  // The stored key ties the catalogue to the account it was loaded for.
  EXPECT_EQ(prefs().getString(PreferenceKeys::catalogAccountKey), accountKey(account));
}

TEST_F(LoadingTest, BackDuringARefreshKeepsThePreviousCatalogueAndClosesWithFalse) {
  storeAccount(iptvUrl());
  loadCatalogueNow();
  // Revision and count are taken before the refresh starts, so the comparison at the end covers
  // everything it did.
  const auto revision = prefs().getString(PreferenceKeys::contentCatalogRevision);
  const qint64 movies = movieCount();
  // With an empty table the later count comparison would prove nothing.
  ASSERT_GT(movies, 0);
  // Long enough that the Back press surely lands while the movies are on their way.
  service().setDelay("get_vod_streams", std::chrono::milliseconds(2500));

  CatalogueLoadingScreen* screen = pushRefresh();
  const std::optional<QVariant>& result = refreshResult;
  // Wait until the live section is in and the movies are on their way.
  ASSERT_TRUE(test::waitUntil([&] { return screen->steps()[kLiveStep].done; }, 15000));
  test::click(screen->exitButton());
  ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }, 15000));
  EXPECT_EQ(*result, QVariant(false));
  test::pump(3000);  // past the movies' answer: the abandoned refresh must not go on with it

  EXPECT_EQ(movieCount(), movies);
  EXPECT_EQ(prefs().getString(PreferenceKeys::contentCatalogRevision), revision);
  EXPECT_TRUE(accountStore().loadCurrentAccount());  // a refresh does not sign out
  // Leaving on purpose is not a failure, so no message is shown.
  EXPECT_EQ(snackText(), QString());
}

TEST_F(LoadingTest, CancelOnAFirstLoadSignsOutAndOffersTheLogin) {
  storeAccount(iptvUrl());
  // Long enough that the Cancel press surely lands while the live channels are on their way.
  service().setDelay("get_live_streams", std::chrono::milliseconds(2500));
  auto* screen = loadingScreen(CatalogueLoadingOptions::firstLoad());
  startApp(screen);
  EXPECT_EQ(screen->exitButton()->text(), "Cancel");
  // A percent above zero shows that the load has begun; the delay keeps the live answer
  // outstanding while the press lands.
  ASSERT_TRUE(test::waitUntil([&] { return screen->steps()[kLiveStep].percent > 0; }, 15000));
  test::click(screen->exitButton());
  // Nothing below it: the login screen takes its place.
  ASSERT_TRUE(waitForScreen<LoginScreen>());
  const AccountStore store = accountStore();
  // The sign-out has to clear every one of these, since a leftover host or address would belong to
  // an account that is gone.
  EXPECT_FALSE(store.loadCurrentAccount());
  EXPECT_FALSE(store.loadUserInfo());
  EXPECT_FALSE(store.loadActiveHost());
  EXPECT_FALSE(store.loadPlayerApiUrl());
  test::pump(3000);  // past the live answer: the cancelled load must not go on with it
  // A load that carried on in the background would end by setting this mark.
  EXPECT_FALSE(store.isInitialDataLoaded());
}

TEST_F(LoadingTest, ASignOutThatCannotBeStoredStaysAndSaysSo) {
  storeAccount(iptvUrl());
  service().setDelay("get_live_streams", std::chrono::milliseconds(2500));
  auto* screen = loadingScreen(CatalogueLoadingOptions::firstLoad());
  startApp(screen);
  ASSERT_TRUE(test::waitUntil([&] { return screen->steps()[kLiveStep].percent > 0; }, 15000));
  // From here on preferences cannot be written, so the sign-out behind the exit button fails while
  // the load is still waiting for the live answer.
  prefs().setReadOnly(true);
  test::click(screen->exitButton());
  ASSERT_TRUE(waitForSnack(QStringLiteral("Failed to load data")));
  EXPECT_EQ(current<CatalogueLoadingScreen>(), screen) << "still signed in: no login screen";
  EXPECT_TRUE(screen->isFailed());
  EXPECT_TRUE(accountStore().loadCurrentAccount());

  // The exit can be tried again once the preferences take writes.
  prefs().setReadOnly(false);
  test::click(screen->exitButton());
  ASSERT_TRUE(waitForScreen<LoginScreen>());
  EXPECT_FALSE(accountStore().loadCurrentAccount());
}

TEST_F(LoadingTest, LockedFailureOffersOnlyRetryAndRefusesBack) {
  storeAccount(iptvUrl());
  // Live loads normally and the movies answer with status 500, so the failure falls between two
  // sections.
  service().setStatus("get_vod_streams", 500);
  auto* screen = loadingScreen(CatalogueLoadingOptions::startup());
  startApp(screen);
  ASSERT_TRUE(test::waitUntil([&] { return screen->isFailed(); }, 15000));
  EXPECT_TRUE(waitForSnack(QStringLiteral("Failed to load data")));
  EXPECT_TRUE(screen->failedLabel()->isVisible());
  EXPECT_EQ(screen->failedLabel()->text(), "Failed to load data");
  EXPECT_TRUE(screen->retryButton()->isVisible());
  EXPECT_FALSE(screen->exitButton()->isVisible());
  // The rows keep what they reached: live done, movies stopped part-way.
  EXPECT_TRUE(screen->steps()[kLiveStep].done);
  EXPECT_FALSE(screen->steps()[kMoviesStep].done);

  // Escape asks to go back; a startup load must neither close on it nor count as cancelled.
  test::pressKey(screen, Qt::Key_Escape);
  EXPECT_EQ(current<CatalogueLoadingScreen>(), screen);
  EXPECT_FALSE(screen->isCancelled());

  // Lifts the injected failure first, or the retry would run into it again.
  service().resetSwitches();
  test::click(screen->retryButton());
  // The press takes effect at once: the failed state and the percents are reset before new answers
  // arrive.
  EXPECT_FALSE(screen->isFailed());
  EXPECT_EQ(screen->steps()[kLiveStep].percent, 0);
  auto* home = waitForScreen<HomeScreen>(30000);
  ASSERT_TRUE(home);
  // The home screen replaces the loading screen instead of being stacked on it.
  EXPECT_EQ(navigator()->depth(), 1);
}

TEST_F(LoadingTest, LockedWithoutASavedAccountOffersTheWayBackToLogin) {
  // No account is stored, so the screen has nothing to load with. It still counts as loading while
  // it offers the login button as the way out.
  auto* screen = loadingScreen(CatalogueLoadingOptions::startup());
  startApp(screen);
  ASSERT_TRUE(waitForSnack(QStringLiteral("Missing saved user data")));
  EXPECT_TRUE(screen->isMissingUserData());
  EXPECT_TRUE(screen->isLoading());
  EXPECT_FALSE(screen->exitButton()->isVisible());
  ASSERT_TRUE(screen->loginButton()->isVisible());
  test::click(screen->loginButton());
  EXPECT_TRUE(waitForScreen<LoginScreen>());
  EXPECT_EQ(navigator()->depth(), 1);
}

TEST_F(LoadingTest, SectionRowsFollowTheProgressAndClampThePercent) {
  // The screen is never started, so its rows move only through the updateLoadStep calls below.
  auto* screen = loadingScreen(CatalogueLoadingOptions::homeRefresh());
  screen->resize(1440, 900);
  const QList<CatalogueLoadStepRow*> rows = screen->rows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0]->section(), LoadSectionType::live);
  EXPECT_EQ(rows[1]->section(), LoadSectionType::movies);
  EXPECT_EQ(rows[2]->section(), LoadSectionType::series);
  EXPECT_EQ(rows[0]->labelText(), "Live");
  EXPECT_EQ(rows[1]->labelText(), "MOVIES");

  // After the step and the percent come the count and the in-progress flag; the last flag, used in
  // the next call, lights the icon.
  screen->updateLoadStep(kLiveStep, 35, 12, true);
  EXPECT_EQ(rows[0]->percentText(), "35%");
  EXPECT_EQ(screen->steps()[kLiveStep].count, 12);
  EXPECT_TRUE(screen->steps()[kLiveStep].inProgress);
  EXPECT_FALSE(rows[0]->iconLit());
  // The percent is held between 0 and 100: 140 is cut to 100 here, and -7 is raised to 0 further
  // down.
  screen->updateLoadStep(kLiveStep, 140, std::nullopt, false, true);
  EXPECT_EQ(rows[0]->percentText(), "100%");
  EXPECT_EQ(screen->steps()[kLiveStep].count, 12);  // kept when not given
  EXPECT_TRUE(rows[0]->iconLit());
  screen->updateLoadStep(kMoviesStep, -7);
  EXPECT_EQ(rows[1]->percentText(), "0%");
  screen->updateLoadStep(3, 50);  // out of range: ignored
  screen->updateLoadStep(-1, 50);
  EXPECT_EQ(rows[2]->percentText(), "0%");

  // The bar animates to its value over 400 ms.
  EXPECT_DOUBLE_EQ(rows[0]->bar()->target(), 1.0);
  // The animation ends on the target itself, so exact equality works. The wait is far longer than
  // the animation, to allow for a slow machine.
  ASSERT_TRUE(test::waitUntil([&] { return rows[0]->bar()->shownValue() == 1.0; }, 10000));
  // No window took the screen over, so the test has to free it.
  delete screen;
}

TEST_F(LoadingTest, ThePercentCountsAlongWithTheBar) {
  auto* screen = loadingScreen(CatalogueLoadingOptions::homeRefresh());
  screen->resize(1440, 900);
  CatalogueLoadStepRow* live = screen->rows()[0];
  // The percent the label should show, rounded from the bar's position: 0.374 gives 37.
  const auto shownPercent = [&] { return qRound(live->bar()->shownValue() * 100); };
  screen->updateLoadStep(kLiveStep, 80, 12, true);
  EXPECT_EQ(live->shownPercentText(), "0%");  // the bar has not moved yet
  // Every frame of the bar's animation shows its own percent, never the target ahead of it.
  bool sawMidway = false;
  // Runs on each change the bar announces. At least one value strictly between 0 and 80 has to
  // turn up, which rules out a bar that jumps straight to its end.
  QMetaObject::Connection frames = QObject::connect(live->bar(), &LoadProgressBar::shownChanged, live, [&] {
    EXPECT_EQ(live->shownPercentText(), QString::number(shownPercent()) + QLatin1Char('%'));
    sawMidway = sawMidway || (shownPercent() > 0 && shownPercent() < 80);
  });
  ASSERT_TRUE(test::waitUntil([&] { return live->bar()->shownValue() == 0.8; }, 10000));
  // The lambda refers to locals of this test, so it is disconnected as soon as the wait is over.
  QObject::disconnect(frames);
  EXPECT_TRUE(sawMidway);
  EXPECT_EQ(live->shownPercentText(), "80%");
  delete screen;
}

TEST_F(LoadingTest, ScaleAndAccentColour) {
  // The scale is the width divided by 1440, held between 1 and 1.5: 1800 gives 1.25, while 4000
  // would give about 2.78 and stays at 1.5.
  EXPECT_DOUBLE_EQ(CatalogueLoadingScreen::scaleForWidth(1000), 1.0);
  EXPECT_DOUBLE_EQ(CatalogueLoadingScreen::scaleForWidth(1440), 1.0);
  EXPECT_DOUBLE_EQ(CatalogueLoadingScreen::scaleForWidth(1800), 1.25);
  EXPECT_DOUBLE_EQ(CatalogueLoadingScreen::scaleForWidth(2160), 1.5);
  EXPECT_DOUBLE_EQ(CatalogueLoadingScreen::scaleForWidth(4000), 1.5);

  const QColor fallback = QColor::fromRgba(0xFF6D0B07);
  // The keys are accepted capitalised or in lower case, and the "#" may be left out. Six digits
  // get a full alpha; eight carry their own in front, so 801E88E5 has alpha 0x80. A "0x" prefix, a
  // "Colors" that is not an object, and a list all give the fallback.
  const struct {
    const char* details;
    QColor expected;
  } cases[] = {
      {R"({})", fallback},
      {R"({"Colors":{"Theme":"#1E88E5"}})", QColor::fromRgba(0xFF1E88E5)},
      {R"({"colors":{"theme":"801E88E5"}})", QColor::fromRgba(0x801E88E5)},
      {R"({"Colors":{"Dark":"#000000"}})", fallback},
      {R"({"Colors":{"Theme":"0x1E88E5"}})", fallback},
      {R"({"Colors":"#1E88E5"})", fallback},
      {R"([1,2])", fallback},
  };
  for (const auto& c : cases) {
    // Compares the packed values, so a wrong alpha fails as well as a wrong colour.
    EXPECT_EQ(CatalogueLoadingScreen::serverAccentColour(Json::parse(c.details)).rgba(), c.expected.rgba())
        << c.details;
  }
}

TEST_F(LoadingTest, ProviderBrandingAndAddressAccountsShowTheAppLogo) {
  auto* screen = loadingScreen(CatalogueLoadingOptions::homeRefresh());
  AccountRecord direct;
  direct.providerCode = QStringLiteral("http://tv.example:8080");
  // An account whose provider code is itself an address shows the app's logo, even though an icon
  // is passed in.
  screen->applyServerBranding(direct, QStringLiteral("http://127.0.0.1:1/icon.png"), QColor(Qt::white));
  EXPECT_TRUE(screen->providerCodeLooksLikeAddress());
  EXPECT_FALSE(screen->showsProviderLogo());
  // A light accent gets a black label on the exit button.
  EXPECT_TRUE(screen->exitButton()->styleSheet().contains("color: #000000"));

  AccountRecord provider;
  provider.providerCode = QStringLiteral("acme");
  // The same icon with a real provider code is used as the logo, and the dark accent turns the
  // button label white.
  screen->applyServerBranding(provider, QStringLiteral("http://127.0.0.1:1/icon.png"),
                              QColor(0x6D, 0x0B, 0x07));
  EXPECT_TRUE(screen->showsProviderLogo());
  EXPECT_TRUE(screen->exitButton()->styleSheet().contains("color: #ffffff"));
  delete screen;
}

TEST_F(LoadingTest, ArabicIsRightToLeftWithArabicTexts) {
  // Set before the screen is built, so it starts out with Arabic texts and direction.
  appLanguage().set(QStringLiteral("ar"));
  storeAccount(iptvUrl());
  // Failing the live categories brings up the failed label and the retry button, whose texts are
  // checked too.
  service().setStatus("get_live_categories", 500);
  auto* screen = loadingScreen(CatalogueLoadingOptions::firstLoad());
  startApp(screen);
  ASSERT_TRUE(test::waitUntil([&] { return screen->isFailed(); }, 15000));
  const Translations ar(QStringLiteral("ar"));
  EXPECT_EQ(screen->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(screen->titleLabel()->text(), ar.loadingData());
  EXPECT_EQ(screen->failedLabel()->text(), ar.failedToLoadData());
  EXPECT_EQ(screen->retryButton()->text(), "إعادة المحاولة");
  EXPECT_EQ(screen->exitButton()->text(), ar.cancel());
  EXPECT_EQ(screen->rows()[0]->labelText(), ar.live());
  // Guards against an Arabic table that falls back to English, which comparing with the table
  // alone would not notice.
  EXPECT_NE(screen->titleLabel()->text(), "LOADING DATA");
  EXPECT_TRUE(waitForSnack(ar.failedToLoadData()));
}

}  // namespace
}  // namespace torvane

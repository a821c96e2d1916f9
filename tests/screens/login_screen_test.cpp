/*
 * Exercises the login form from its fields to what ends up stored: blank input, the choice between
 * a server address and a provider code, failures of lookup, sign-in and save, and the layout in
 * both directions. A successful sign-in stores the session and a saved playlist, then puts the
 * loading screen for a first load in the form's place. The tests wait for a message or a screen
 * and then compare the stored account and the number of requests. A form is busy while it signs
 * in, so tests that submit the same form again first wait until it is free, except where the busy
 * state is the point.
 */
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "accounts/account_store.h"
#include "accounts/saved_playlist_entry.h"
#include "accounts/screens/login_screen.h"
#include "accounts/screens/login_text_field.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "core/app_language.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "library/screens/home_screen.h"
#include "platform/folders.h"
#include "platform/preferences_store.h"
#include "screens_fixture.h"
#include "support/failing_preference_writes.h"
#include "support/painted_ink.h"

namespace torvane {
namespace {

using test::ScreensTest;

class LoginTest : public ScreensTest {
 protected:
  // Opens the form as the first screen, so there is nothing below it to go back to.
  LoginScreen* openLogin() {
    auto* login = new LoginScreen(services->accounts(), services->routes());
    startApp(login);
    return login;
  }
  // Writes the texts straight into the inputs, without key events or focus changes.
  static void fill(LoginScreen* login, const QString& name, const QString& server, const QString& user,
                   const QString& password) {
    login->playlistNameField()->input()->setText(name);
    login->serverField()->input()->setText(server);
    login->usernameField()->input()->setText(user);
    login->passwordField()->input()->setText(password);
  }
  // Enter in the password field.
  static void pressEnter(LoginScreen* login) {
    test::pressKey(login->passwordField()->input(), Qt::Key_Return);
  }
};

TEST_F(LoginTest, EmptyOrBlankFieldsAskToFillThemAndSendNothing) {
  LoginScreen* login = openLogin();
  // Four valid values; each round replaces one of them, first with nothing and then with three
  // spaces, which makes eight attempts.
  const QString ok[4] = {QStringLiteral("Home"), iptvUrl(), QStringLiteral("demo"), QStringLiteral("demo")};
  for (int blank = 0; blank < 4; ++blank) {
    for (const QString& filler : {QString(), QStringLiteral("   ")}) {
      QString values[4] = {ok[0], ok[1], ok[2], ok[3]};
      values[blank] = filler;
      fill(login, values[0], values[1], values[2], values[3]);
      test::click(login->loginButton());
      EXPECT_EQ(snackText(), "Please fill all fields") << "field " << blank;
      EXPECT_FALSE(login->isBusy());
    }
  }
  // Neither the service nor the backend was contacted, so the check comes before any lookup.
  EXPECT_EQ(service().requestCount("login"), 0);
  EXPECT_EQ(backend->requestCount(), 0u);
}

TEST_F(LoginTest, AddressOrCodeDecidesTheBranch) {
  // A dot, a colon or a slash is enough to make an address: "host:8080" has only the colon and
  // "a/b" only the slash. "abc123" has none of them and is taken as a provider code.
  for (const char* address : {"abc.tv", "10.0.0.1", "host:8080", "a/b", "http://x"}) {
    EXPECT_TRUE(LoginScreen::isDirectHostInput(QString::fromLatin1(address))) << address;
  }
  EXPECT_FALSE(LoginScreen::isDirectHostInput(QStringLiteral("abc123")));
}

TEST_F(LoginTest, FormFocusOrderAndPasswordEcho) {
  LoginScreen* login = openLogin();
  // A widget reports focus only in an active window, so the checks below need this wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_TRUE(login->playlistNameField()->input()->hasFocus());
  // Enter moves on to the next field until the password is reached; only there does it submit the
  // form.
  test::pressKey(login->playlistNameField()->input(), Qt::Key_Return);
  EXPECT_TRUE(login->serverField()->input()->hasFocus());
  test::pressKey(login->serverField()->input(), Qt::Key_Return);
  EXPECT_TRUE(login->usernameField()->input()->hasFocus());
  test::pressKey(login->usernameField()->input(), Qt::Key_Return);
  EXPECT_TRUE(login->passwordField()->input()->hasFocus());
  EXPECT_EQ(login->passwordField()->input()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(login->serverField()->label(), "URL");
  EXPECT_EQ(login->headerLabel()->text(), "ADD PLAYLIST");
  EXPECT_EQ(login->loginButton()->text(), "Login");
  EXPECT_TRUE(login->isWideLayout());
}

TEST_F(LoginTest, DirectAddressSignsInSavesAndOpensTheFirstLoad) {
  LoginScreen* login = openLogin();
  fill(login, QStringLiteral("Living room"), iptvUrl(), QStringLiteral("demo"), QStringLiteral("demo"));
  // The key press and the checks share one callback, so the busy state is read straight after the
  // key.
  test::inLoop([login] {
    QTest::keyClick(login->passwordField()->input(), Qt::Key_Return);
    EXPECT_TRUE(login->isBusy());
    EXPECT_FALSE(login->usernameField()->isEnabled());
  });

  ASSERT_TRUE(waitForScreen<CatalogueLoadingScreen>());
  EXPECT_EQ(loadingOptions.value(0), CatalogueLoadingOptions::firstLoad());
  // The loading screen has replaced the form, so there is no way back to a login that is already
  // done.
  EXPECT_EQ(navigator()->depth(), 1);

  const AccountStore store = accountStore();
  const auto account = store.loadCurrentAccount();
  ASSERT_TRUE(account);
  EXPECT_EQ(account->name, "Living room");
  EXPECT_EQ(account->serverName, "Torvane");
  // One sign-in leaves one saved playlist, next to the current account.
  ASSERT_EQ(store.readSavedPlaylistMaps().size(), 1);
  const SavedPlaylistEntry entry =
      SavedPlaylistEntry::fromJson(store.readSavedPlaylistMaps().first(), services->secrets());
  EXPECT_EQ(entry.playlistName, "Living room");
  EXPECT_EQ(entry.username, "demo");
  EXPECT_EQ(entry.activeHost, iptvUrl());

  // The first load ends on the home screen, in place of the loading screen.
  auto* home = waitForScreen<HomeScreen>(30000);
  ASSERT_TRUE(home);
  ASSERT_TRUE(test::waitUntil([&] { return !home->isLoading(); }, 20000));
  EXPECT_EQ(home->userName(), "Living room");
  // The rows stop at 20 items: the test catalogue holds 24 live channels and 40 movies, but only
  // 12 series, which are shown in full.
  EXPECT_EQ(home->liveChannels().size(), 20);
  EXPECT_EQ(home->newMovies().size(), 20);
  EXPECT_EQ(home->newSeries().size(), 12);
  EXPECT_EQ(navigator()->depth(), 1);
}

TEST_F(LoginTest, ProviderCodeTriesTheHostsInTurn) {
  // The first host refuses the connection; the second is the service.
  answerProvider(QStringLiteral("acme"),
                 Json{{"a", QStringLiteral("http://127.0.0.1:%1").arg(test::closedPort()).toStdString()},
                      {"b", iptvUrl().toStdString()}});
  LoginScreen* login = openLogin();
  fill(login, QStringLiteral("Acme"), QStringLiteral("acme"), QStringLiteral("demo"), QStringLiteral("demo"));
  test::click(login->loginButton());
  // A longer wait than usual, as the refused host has to fail before the second one is tried.
  ASSERT_TRUE(waitForScreen<CatalogueLoadingScreen>(20000));
  const AccountStore store = accountStore();
  const auto account = store.loadCurrentAccount();
  ASSERT_TRUE(account);
  EXPECT_EQ(account->providerCode, "acme");
  EXPECT_EQ(account->serverName, "Acme TV");
  // The host that answered is the one remembered, not the first in the list.
  EXPECT_EQ(store.loadActiveHost(), iptvUrl());
  // One lookup returns all the hosts, so moving on to the next host asks the backend nothing more.
  EXPECT_EQ(backend->requestsTo("/api/v1/providers/acme").size(), 1u);
  EXPECT_EQ(
      SavedPlaylistEntry::fromJson(store.readSavedPlaylistMaps().value(0), services->secrets()).portalCode,
      "acme");
}

TEST_F(LoginTest, LookupFailuresShowTheirMessages) {
  LoginScreen* login = openLogin();
  // The backend does not know the code.
  backend->get("/api/v1/providers/nope",
               test::HttpTestServer::json(R"({"success":false,"message":"not found"})"));
  fill(login, QStringLiteral("P"), QStringLiteral("nope"), QStringLiteral("demo"), QStringLiteral("demo"));
  test::click(login->loginButton());
  ASSERT_TRUE(waitForSnack(QStringLiteral("Please enter a valid URL")));
  // The form has to be free before the next attempt, because it ignores input while busy.
  ASSERT_TRUE(test::waitUntil([&] { return !login->isBusy(); }));

  // The backend cannot be reached: the service text, in Arabic when the interface is.
  backendDown();
  // The language changes while the form is open, and the next message has to follow it.
  appLanguage().set(QStringLiteral("ar"));
  fill(login, QStringLiteral("P"), QStringLiteral("acme"), QStringLiteral("demo"), QStringLiteral("demo"));
  test::click(login->loginButton());
  ASSERT_TRUE(waitForSnack(QStringLiteral("تعذّر الاتصال بخدمة تسجيل الدخول. أعد المحاولة."), 20000))
      << snackText().toStdString() << login->isBusy();
  ASSERT_TRUE(test::waitUntil([&] { return !login->isBusy(); }));
  EXPECT_EQ(current<LoginScreen>(), login);
  // Neither lookup gave a host, so no login request was sent.
  EXPECT_EQ(service().requestCount("login"), 0);
}

TEST_F(LoginTest, WrongPasswordAndBlockedAccountShowTheSameMessage) {
  LoginScreen* login = openLogin();
  // The first pair has a wrong password, the second names an expired account. The user gets the
  // same text for both.
  for (const auto& [user, password] : {std::pair{"demo", "wrong"}, std::pair{"expired", "expired"}}) {
    fill(login, QStringLiteral("P"), iptvUrl(), QString::fromLatin1(user), QString::fromLatin1(password));
    test::click(login->loginButton());
    ASSERT_TRUE(waitForSnack(QStringLiteral("Invalid username, password, or server"))) << user;
    ASSERT_TRUE(test::waitUntil([&] { return !login->isBusy(); }));
    // Without this the message still on show would satisfy the next round's wait at once.
    root()->snackBarHost()->hideCurrent();
  }
  EXPECT_FALSE(accountStore().loadCurrentAccount());
  EXPECT_EQ(current<LoginScreen>(), login);
}

TEST_F(LoginTest, ASaveThatStoresNothingStopsAndNamesTheStorage) {
  // Signs in while saving is set up to fail, and expects the given message, a form that is free
  // and still on top, and no loading screen. Closing the window at the end gives the next case a
  // fresh form.
  const auto signInAndExpect = [&](const char* message) {
    LoginScreen* login = openLogin();
    fill(login, QStringLiteral("P"), iptvUrl(), QStringLiteral("demo"), QStringLiteral("demo"));
    test::click(login->loginButton());
    ASSERT_TRUE(waitForSnack(QString::fromUtf8(message)));
    ASSERT_TRUE(test::waitUntil([&] { return !login->isBusy(); }));
    // "demo" is both the user name and the password here, so one search covers the two.
    for (const QString& secret : {QStringLiteral("demo"), iptvUrl()})
      EXPECT_FALSE(snackText().contains(secret));
    EXPECT_EQ(current<LoginScreen>(), login);
    EXPECT_TRUE(loadingOptions.isEmpty());
    window.reset();
  };
  {
    SCOPED_TRACE("password protection");
    // The secret key cannot be written, so the password cannot be protected and nothing is saved.
    const QString keyPath = dir.filePath(QStringLiteral("secret.key"));
    QFile::remove(keyPath);
    ASSERT_TRUE(QDir().mkpath(keyPath));
    signInAndExpect(
        "Signed in, but the account could not be saved: the password could not be protected (no keyring or "
        "key "
        "file is available).");
    EXPECT_FALSE(accountStore().loadCurrentAccount());
    // Clears the way for the next block, where protecting the password has to work so that only
    // the storage fails.
    QDir(keyPath).removeRecursively();
  }
  {
    SCOPED_TRACE("settings storage");
    // Signed in as someone else before: a failed save must not go on with that account.
    storeAccount(iptvUrl(), QStringLiteral("expired"), QStringLiteral("expired"));
    // Switched on only after the other account is stored, since that needs a write of its own.
    prefs().setReadOnly(true);
    signInAndExpect("Signed in, but the account could not be saved: the app’s storage could not be written.");
    prefs().setReadOnly(false);
    const std::optional<AccountRecord> still = accountStore().loadCurrentAccount();
    ASSERT_TRUE(still);
    // The earlier account is still there, so the failed save has not replaced it. This is also why
    // a stored account alone must not open the loading screen.
    EXPECT_EQ(still->userName, "expired");
  }
}

// The counterpart of the case above: once the session is stored, a later write that fails no
// longer stops the sign-in, and the first load opens as usual.
TEST_F(LoginTest, ASaveThatFailsAfterTheSessionLandedGoesOn) {
  // Only the playback-block flag cannot be written: the session itself is stored.
  const test::FailingPreferenceWrites failing(prefs(), QStringLiteral("account_playback_blocked_*"));
  LoginScreen* login = openLogin();
  fill(login, QStringLiteral("P"), iptvUrl(), QStringLiteral("demo"), QStringLiteral("demo"));
  test::click(login->loginButton());
  ASSERT_TRUE(waitForScreen<CatalogueLoadingScreen>());
  EXPECT_EQ(accountStore().loadCurrentAccount()->userName, "demo");
  ASSERT_EQ(loadingOptions.size(), 1);
  EXPECT_FALSE(loadingOptions[0].isRefresh);
}

TEST_F(LoginTest, MessagesAreTheDarkFloatingBar) {
  LoginScreen* login = openLogin();
  // Submitting the empty form is the quickest way to a message, as it needs no request.
  test::click(login->loginButton());
  ASSERT_TRUE(waitForSnack(QStringLiteral("Please fill all fields")));
  SnackBarHost* host = root()->snackBarHost();
  EXPECT_EQ(host->currentStyle(), SnackBarStyle::floatingDark);
  // As painted over the screen (a grab of the bar alone would fill its corners too).
  const QImage painted = host->bar()->parentWidget()->grab(host->bar()->geometry()).toImage();
  // Sampled 6 pixels in and at half height, away from the corners. Lightness runs from 0 to 255,
  // so a value below 40 is close to black.
  const QColor middle = painted.pixelColor(6, painted.height() / 2);
  EXPECT_LT(middle.lightness(), 40) << middle.name().toStdString();
  EXPECT_NE(painted.pixelColor(0, 0), middle);  // rounded corners
  // A floating bar leaves room at its sides instead of spanning its parent.
  EXPECT_LT(host->bar()->width(), host->bar()->parentWidget()->width());
}

TEST_F(LoginTest, EnterWhileSigningInDoesNothing) {
  // Keeps the sign-in pending for half a second, so that the second Enter and the click land while
  // it runs.
  service().setDelay("", std::chrono::milliseconds(500));
  LoginScreen* login = openLogin();
  fill(login, QStringLiteral("P"), iptvUrl(), QStringLiteral("demo"), QStringLiteral("demo"));
  pressEnter(login);
  ASSERT_TRUE(login->isBusy());
  // A disabled input would swallow the key, and the test would pass without the form's own busy
  // check.
  login->passwordField()->input()->setEnabled(true);  // even if the key reached the field
  pressEnter(login);
  test::click(login->loginButton());
  ASSERT_TRUE(waitForScreen<CatalogueLoadingScreen>());
  // One request for three submissions shows that the later two were dropped, not queued.
  EXPECT_EQ(service().requestCount("login"), 1);
}

TEST_F(LoginTest, LeavingBeforeTheAnswerSavesAndOpensNothing) {
  service().setDelay("", std::chrono::milliseconds(600));
  // A blank page below the form, so that the form can be popped.
  startApp(new QWidget);
  auto* login = new LoginScreen(services->accounts(), services->routes());
  navigator()->open(login);
  fill(login, QStringLiteral("P"), iptvUrl(), QStringLiteral("demo"), QStringLiteral("demo"));
  pressEnter(login);
  // Leaves while the sign-in is still under way; the login pointer is not used after this.
  ASSERT_TRUE(navigator()->pop());
  // The request still reaches the service after the form is closed, so it is the answer that has
  // to be dropped.
  ASSERT_TRUE(test::waitUntil([&] { return service().requestCount("login") == 1; }));
  test::pump(1500);  // past the 600 ms answer
  EXPECT_EQ(service().requestCount("login"), 1);
  EXPECT_FALSE(accountStore().loadCurrentAccount());
  EXPECT_TRUE(loadingOptions.isEmpty());
  EXPECT_EQ(navigator()->depth(), 1);
  EXPECT_EQ(snackText(), QString());
}

TEST_F(LoginTest, BackButtonOnlyWithASavedPlaylist) {
  LoginScreen* first = openLogin();
  EXPECT_EQ(first->savedUserCount(), 0);
  EXPECT_FALSE(first->backButton()->isVisible());
  accountStore().savePlaylistEntry({QStringLiteral("P"), QStringLiteral("demo"), QStringLiteral("demo"),
                                    iptvUrl(), iptvUrl(), QStringLiteral("m3u_plus"),
                                    QStringLiteral("Torvane"), Json::object(), QString()});
  // A second form opens over the first and finds the saved playlist. Its back button has to return
  // to that same first form.
  auto* second = new LoginScreen(services->accounts(), services->routes());
  navigator()->open(second);
  EXPECT_EQ(second->savedUserCount(), 1);
  EXPECT_TRUE(second->backButton()->isVisible());
  test::click(second->backButton());
  EXPECT_EQ(current<LoginScreen>(), first);
}

TEST_F(LoginTest, ArabicIsRightToLeftWithArabicTexts) {
  appLanguage().set(QStringLiteral("ar"));
  LoginScreen* login = openLogin();
  EXPECT_EQ(login->layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(login->formCard()->layoutDirection(), Qt::RightToLeft);
  // The branding keeps its left-to-right layout even on an Arabic page.
  EXPECT_EQ(login->branding()->layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(login->headerLabel()->text(), Translations(QStringLiteral("ar")).addPlaylist());
  EXPECT_NE(login->headerLabel()->text(), "ADD PLAYLIST");
  EXPECT_EQ(login->loginButton()->text(), "دخول");
  EXPECT_EQ(login->taglineLabel()->text(), "شاهد واستمتع بالبث.");
  EXPECT_EQ(login->serverField()->label(), "URL");
  // Every field's label starts at the form's right, the Latin "URL" too.
  for (LoginTextField* field : {login->playlistNameField(), login->serverField(), login->usernameField(),
                                login->passwordField()}) {
    QLabel* label = field->findChild<QLabel*>();
    // Measures the painted text rather than an alignment setting. The ink must begin beyond the
    // middle of the label, so a Latin text left at the left edge would fail.
    const QRect ink = test::inkOf(label).first;
    ASSERT_FALSE(ink.isEmpty()) << label->text().toStdString();
    EXPECT_GT(ink.left(), label->width() / 2) << label->text().toStdString();
  }
  // In the wide layout the branding stays on the left and the form on the right.
  EXPECT_LT(login->branding()->mapTo(window.get(), QPoint()).x(),
            login->formCard()->mapTo(window.get(), QPoint()).x());
  // Back to English: the open screen re-reads its texts.
  appLanguage().set(QStringLiteral("en"));
  // The form was not reopened, so these values show that it follows a language change while on
  // screen.
  EXPECT_EQ(login->headerLabel()->text(), "ADD PLAYLIST");
  EXPECT_EQ(login->layoutDirection(), Qt::LeftToRight);
}

TEST_F(LoginTest, NarrowWindowStacksBrandingAboveTheForm) {
  LoginScreen* login = openLogin();
  window->resize(900, 800);
  // Lets the resize and the new layout take effect before positions are read.
  test::pump(50);
  EXPECT_FALSE(login->isWideLayout());
  EXPECT_LT(login->branding()->mapTo(window.get(), QPoint()).y(),
            login->formCard()->mapTo(window.get(), QPoint()).y());
  window->resize(2400, 1200);
  test::pump(50);
  EXPECT_TRUE(login->isWideLayout());
  // The wide window also enlarges the form: at a factor of 1.5 the card is 660 wide, which
  // corresponds to 440 unscaled.
  EXPECT_DOUBLE_EQ(login->scaleFactor(), 1.5);
  EXPECT_EQ(login->formCard()->width(), 660);
}

}  // namespace
}  // namespace torvane

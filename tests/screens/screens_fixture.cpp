/*
 * Builds and tears down the app that a screen test drives, and supplies the event-loop helpers a
 * test uses to act on it and wait for it. SetUp creates the fake servers, publishes the backend's
 * address through the environment, and only then creates the services. startApp puts a window over
 * those services, and the screen accessors look everything up from that window, so they give null
 * or empty while there is none. The account and catalogue helpers go through the app's own store
 * and refresh classes, so they need the services SetUp made.
 */
#include "screens_fixture.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "accounts/account_login_result.h"
#include "accounts/account_store.h"
#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "catalogue/catalogue_database.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "catalogue/sync/catalogue_refresh.h"
#include "core/app_language.h"
#include "core/preference_keys.h"
#include "core/widgets/app_root.h"
#include "core/widgets/navigator.h"
#include "core/widgets/snack_bar_host.h"
#include "platform/async.h"
#include "platform/folders.h"
#include "platform/preferences_store.h"
#include "support/await.h"
#include "support/refused_port.h"

namespace torvane::test {

ScopedEnvValue::ScopedEnvValue(const char* name, const QString& value) : name_(name) {
  // previous_ stays without a value when the variable was not set, which is how the destructor
  // chooses between removing it and putting the old value back.
  if (qEnvironmentVariableIsSet(name)) previous_ = qgetenv(name);
  if (value.isEmpty())
    qunsetenv(name);
  else
    qputenv(name, value.toUtf8());
}

ScopedEnvValue::~ScopedEnvValue() {
  if (previous_)
    qputenv(name_.constData(), *previous_);
  else
    qunsetenv(name_.constData());
}

int closedPort() {
  return refusedPort();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  // A condition that already holds returns without running the loop, so events still queued at
  // that moment stay queued.
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QElapsedTimer clock;
  clock.start();
  bool ok = false;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    // The condition is tested before the clock, so one that comes true by the last tick still
    // counts as met even if the time is up.
    if (done()) {
      ok = true;
      loop.quit();
    } else if (clock.elapsed() >= timeoutMs) {
      loop.quit();
    }
  });
  poll.start(10);
  loop.exec();
  return ok;
}

void pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void inLoop(const std::function<void()>& step) {
  QEventLoop loop;
  // Capturing by reference is sound because exec() returns only after the step has run. A step
  // that runs an event loop of its own holds this call until that inner loop ends.
  QTimer::singleShot(0, &loop, [&] {
    step();
    // Queued after whatever the step posted: its deferred deletes run at this loop's level first.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
  });
  loop.exec();
}

void click(QAbstractButton* button) {
  // The click runs later, from the loop, and the button may be gone by then. A null or deleted
  // button makes this a silent no-op, so the caller notices only through its next expectation.
  QPointer<QAbstractButton> target(button);
  inLoop([target] {
    if (target) QTest::mouseClick(target, Qt::LeftButton);
  });
}

void pressKey(QWidget* widget, Qt::Key key) {
  QPointer<QWidget> target(widget);
  inLoop([target, key] {
    if (target) QTest::keyClick(target, key);
  });
}

void ScreensTest::SetUp() {
  appLanguage().set(QStringLiteral("en"));
  // The catalogue file is addressed through Folders::documents() and not through dir, so it is
  // removed by name; rows left there would otherwise show up in this test's counts.
  QFile::remove(Folders::documents() + QStringLiteral("/velmora.sqlite"));

  fake::CatalogueOptions options;
  options.live = 24;
  options.movies = 40;
  options.series = 12;
  options.liveCategories = 4;
  options.movieCategories = 6;
  options.seriesCategories = 3;
  iptv = std::make_unique<fake::FakeIptvServer>(options);

  backend = std::make_unique<HttpTestServer>();
  // Set before the services are created, so the address is in place whenever they read it. The
  // path prefix has to match the routes that answerProvider registers.
  apiBase = std::make_unique<ScopedEnvValue>("TORVANE_BACKEND_API_BASE", backend->baseUrl() + "/api/v1/");
  providerKey =
      std::make_unique<ScopedEnvValue>("PROVIDER_ENCRYPTION_SECRET_KEY", QStringLiteral("dummy-test-key"));

  AppServices::Options app;
  app.preferencesPath = dir.filePath(QStringLiteral("preferences.sqlite"));
  app.secretKeyPath = dir.filePath(QStringLiteral("secret.key"));
  app.artwork.fileFolder = dir.filePath(QStringLiteral("artwork"));
  app.artwork.indexPath = dir.filePath(QStringLiteral("artwork.json"));
  app.metadataCachePath = dir.filePath(QStringLiteral("metadata_cache.sqlite"));
  // The loopback backend answers at once; the limits only need to stay clear of a loaded machine.
  app.backend = BackendDomainService::Options();
  app.backend.budgetMs = 10000;
  app.backend.attemptMs = 5000;
  BackendDomainState state;
  // The fake backend is both the only listed domain and the active one, so this default state
  // offers no other address to move on to.
  state.domains = {backend->baseUrl()};
  state.active = backend->baseUrl();
  app.backend.defaultState = state;
  app.catalogueSectionPauseMs = 0;
  // Capturing this is sound because TearDown destroys the services, and the callback with them,
  // before the fixture goes.
  app.onCatalogueLoading = [this](const CatalogueLoadingOptions& loading) { loadingOptions << loading; };
  services = std::make_unique<AppServices>(app);
}

void ScreensTest::TearDown() {
  window.reset();  // as closing the window does: the screens go and cancel their work
  // Expectations rather than assertions: after a failure the services are still released and the
  // language is still put back.
  EXPECT_TRUE(services->shutDown(10000)) << "work still running after the test";
  EXPECT_EQ(runningDetachedTasks(), 0);
  services.reset();
  appLanguage().set(QStringLiteral("en"));
}

AppRoot* ScreensTest::startApp(QWidget* firstScreen) {
  // A second call in one test replaces the earlier window, which is destroyed together with its
  // screens.
  window = std::make_unique<QWidget>();
  window->resize(1440, 900);
  AppRoot* root = runAppRoot(window.get(), firstScreen ? firstScreen : services->routes().splashScreen());
  window->show();
  return root;
}

CatalogueLoadingScreen* ScreensTest::loadingScreen(const CatalogueLoadingOptions& options) {
  return qobject_cast<CatalogueLoadingScreen*>(services->routes().catalogueLoadingScreen(options));
}

AppRoot* ScreensTest::root() const {
  // Looked up on each call instead of being kept, so it follows a window that was replaced or
  // reset.
  return window ? window->findChild<AppRoot*>() : nullptr;
}

Navigator* ScreensTest::navigator() const {
  AppRoot* appRoot = root();
  return appRoot ? appRoot->navigator() : nullptr;
}

QWidget* ScreensTest::currentScreen() const {
  Navigator* nav = navigator();
  return nav ? nav->currentScreen() : nullptr;
}

QString ScreensTest::snackText() const {
  AppRoot* appRoot = root();
  if (!appRoot || !appRoot->snackBarHost()->isShowingBar()) return {};
  return appRoot->snackBarHost()->currentText();
}

bool ScreensTest::waitForSnack(const QString& text, int timeoutMs) {
  // The whole text has to match. An empty text matches at once when no bar is showing.
  return waitUntil([&] { return snackText() == text; }, timeoutMs);
}

void ScreensTest::answerProvider(const QString& code, const Json& hosts) {
  const Json body = {{"success", true},
                     {"data", {{"Hosts", hosts}, {"Name", "Acme TV"}, {"Colors", {{"Theme", "#1E88E5"}}}}},
                     {"statusCode", 200}};
  backend->get("/api/v1/providers/" + code.toStdString(), HttpTestServer::json(body.dump()));
}

void ScreensTest::backendDown() {
  // Every backend request loses its connection: the origin counts as unreachable.
  backend->clearRoutes();
  // The pattern matches every path, which is why the earlier provider answers are cleared first:
  // one of them could otherwise still reply.
  backend->get("^/.*", backend->dropMidBody("{}", 0));
}

AccountRecord ScreensTest::storeAccount(const QString& server, const QString& user, const QString& password,
                                        const std::optional<QString>& providerCode) {
  AccountRecord account;
  account.name = QStringLiteral("Living room");
  account.userName = user;
  account.password = password;
  account.dnsUrl = normalizeServerUrl(server);
  if (providerCode) {
    account.providerCode = *providerCode;
    account.accountType = AccountType::providerCode;
    account.serverName = QStringLiteral("Acme TV");
    // Hosts keeps the address as it was passed in, while dnsUrl and the login result hold its
    // normalized form.
    account.serverDetails = Json{{"Hosts", {{"main", server.toStdString()}}}, {"Name", "Acme TV"}};
  } else {
    // A direct account has no provider code, so the normalized server address fills that field.
    account.providerCode = normalizeServerUrl(server);
    account.accountType = AccountType::directUrl;
    account.serverName = QStringLiteral("Torvane");
  }
  UserInfoResponse info;
  info.userInfo.username = user;
  info.userInfo.auth = QStringLiteral("1");
  info.userInfo.status = QStringLiteral("Active");
  const AccountLoginResult result =
      AccountLoginResult::succeeded(normalizeServerUrl(server), playerApiUrl(server), account, info);
  waitForTask(accountStore().saveLoginResult(result));
  // Read back after the save has finished, so the caller gets the record as stored. Dereferencing
  // relies on the save having made this account current.
  return *accountStore().loadCurrentAccount();
}

void ScreensTest::markCatalogueStored(const std::optional<QString>& key, bool initialDataLoaded) {
  PreferencesStore& store = prefs();
  // A failed assertion leaves only this helper; the calling test goes on unless it checks for
  // fatal failures itself.
  ASSERT_TRUE(key ? store.setString(PreferenceKeys::catalogAccountKey, *key)
                  : store.remove(PreferenceKeys::catalogAccountKey));
  ASSERT_TRUE(store.setBool(PreferenceKeys::initialDataLoaded, initialDataLoaded));
}

void ScreensTest::loadCatalogueNow() {
  CatalogueRefreshOptions options;
  options.sectionPauseMs = 0;
  auto database = createScreenDatabase();
  // The refresh works from the services' accounts, so storeAccount has to come first, with the
  // address of the fake server.
  auto refresh = CatalogueRefresh::create(database, services->accounts(), options);
  ASSERT_EQ(waitForTask(refresh->loadCatalogue()), CatalogueLoadOutcome::completed);
  waitForTask(closeCatalogueDatabase(database));
}

qint64 ScreensTest::countRows(const QString& sql) {
  auto database = createScreenDatabase();
  const QList<QVariantMap> rows = waitForTask(database->rawSelect(sql));
  waitForTask(closeCatalogueDatabase(database));
  // A QVariantMap is sorted by column name, so queries should select a single value. COUNT(*)
  // gives a row even for an empty table, hence 0 there, while -1 means the query returned no row.
  return rows.isEmpty() ? -1 : rows.first().value(rows.first().firstKey()).toLongLong();
}

}  // namespace torvane::test

#include "screens_fixture.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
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
#include "library/screens/main_road.h"
#include "platform/folders.h"
#include "platform/preferences_store.h"
#include "support/await.h"
#include "support/refused_port.h"

namespace torvane::test {

ScopedEnvValue::ScopedEnvValue(const char* name, const QString& value) : name_(name) {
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
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QElapsedTimer clock;
  clock.start();
  bool ok = false;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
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

void ScreensTest::SetUp() {
  appLanguage().set(QStringLiteral("en"));
  PreferencesStore::resetInstanceForTests(dir.filePath(QStringLiteral("preferences.sqlite")));
  PlaybackBlockState::instance().resetPlaybackBlockState();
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
  apiBase = std::make_unique<ScopedEnvValue>("TORVANE_BACKEND_API_BASE", backend->baseUrl() + "/api/v1/");
  providerKey =
      std::make_unique<ScopedEnvValue>("PROVIDER_ENCRYPTION_SECRET_KEY", QStringLiteral("dummy-test-key"));
  // The loopback backend answers at once; the limits only need to stay clear of a loaded machine.
  BackendDomainService::Options backendOptions;
  backendOptions.budgetMs = 10000;
  backendOptions.attemptMs = 5000;
  BackendDomainState state;
  state.domains = {backend->baseUrl()};
  state.active = backend->baseUrl();
  backendOptions.defaultState = state;
  backendService = std::make_unique<BackendDomainService>(backendOptions);
  BackendDomainService::installInstanceForTests(backendService.get());

  registerMainRoad();
  // The same screens, without the 1 s section pauses, and the options of each recorded.
  ScreenRoutes::setCatalogueLoadingFactory([this](const CatalogueLoadingOptions& options) {
    loadingOptions << options;
    CatalogueLoadingOptions quick = options;
    quick.sectionPauseMs = 0;
    return new CatalogueLoadingScreen(quick);
  });
}

void ScreensTest::TearDown() {
  window.reset();
  // Let deleted screens and finished tasks settle before the servers go.
  pump(20);
  BackendDomainService::installInstanceForTests(nullptr);
  backendService.reset();
  PlaybackBlockState::instance().resetPlaybackBlockState();
  appLanguage().set(QStringLiteral("en"));
}

AppRoot* ScreensTest::startApp(QWidget* firstScreen) {
  if (firstScreen) {
    QPointer<QWidget> first(firstScreen);
    AppRoot::setFirstScreenFactory([first] { return first.data(); });
  }
  window = std::make_unique<QWidget>();
  window->resize(1440, 900);
  AppRoot* root = runAppRoot(window.get());
  window->show();
  // Later roots start with the splash again.
  registerMainRoad();
  ScreenRoutes::setCatalogueLoadingFactory([this](const CatalogueLoadingOptions& options) {
    loadingOptions << options;
    CatalogueLoadingOptions quick = options;
    quick.sectionPauseMs = 0;
    return new CatalogueLoadingScreen(quick);
  });
  return root;
}

Navigator* ScreensTest::navigator() const {
  AppRoot* root = AppRoot::instance();
  return root ? root->navigator() : nullptr;
}

QWidget* ScreensTest::currentScreen() const {
  Navigator* nav = navigator();
  return nav ? nav->currentScreen() : nullptr;
}

QString ScreensTest::snackText() const {
  AppRoot* root = AppRoot::instance();
  if (!root || !root->snackBarHost()->isShowingBar()) return {};
  return root->snackBarHost()->currentText();
}

bool ScreensTest::waitForSnack(const QString& text, int timeoutMs) {
  return waitUntil([&] { return snackText() == text; }, timeoutMs);
}

void ScreensTest::answerProvider(const QString& code, const Json& hosts) {
  const Json body = {{"success", true},
                     {"data", {{"Hosts", hosts}, {"Name", "Acme TV"}, {"Colors", {{"Theme", "#1E88E5"}}}}},
                     {"statusCode", 200}};
  backend->get("/api/v1/providers/" + code.toStdString(), HttpTestServer::json(body.dump()));
}

void ScreensTest::backendDown() {
  // Every origin refuses the connection.
  const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(closedPort());
  apiBase = std::make_unique<ScopedEnvValue>("TORVANE_BACKEND_API_BASE", origin + "/api/v1/");
  BackendDomainService::Options options;
  options.budgetMs = 4000;
  options.attemptMs = 1500;
  BackendDomainState state;
  state.domains = {origin};
  state.active = origin;
  options.defaultState = state;
  BackendDomainService::installInstanceForTests(nullptr);
  backendService = std::make_unique<BackendDomainService>(options);
  BackendDomainService::installInstanceForTests(backendService.get());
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
    account.serverDetails = Json{{"Hosts", {{"main", server.toStdString()}}}, {"Name", "Acme TV"}};
  } else {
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
  waitForTask(AccountStore().saveLoginResult(result));
  return *AccountStore().loadCurrentAccount();
}

void ScreensTest::markCatalogueStored(const std::optional<QString>& key, bool initialDataLoaded) {
  PreferencesStore& prefs = PreferencesStore::instance();
  if (key)
    prefs.setString(PreferenceKeys::catalogAccountKey, *key);
  else
    prefs.remove(PreferenceKeys::catalogAccountKey);
  prefs.setBool(PreferenceKeys::initialDataLoaded, initialDataLoaded);
}

void ScreensTest::loadCatalogueNow() {
  CatalogueRefreshOptions options;
  options.sectionPauseMs = 0;
  auto refresh = CatalogueRefresh::create(std::make_shared<CatalogueDatabase>(), nullptr, options);
  ASSERT_EQ(waitForTask(refresh->loadCatalogue()), CatalogueLoadOutcome::completed);
}

qint64 ScreensTest::countRows(const QString& sql) {
  CatalogueDatabase database;
  const QList<QVariantMap> rows = waitForTask(database.rawSelect(sql));
  return rows.isEmpty() ? -1 : rows.first().value(rows.first().firstKey()).toLongLong();
}

}  // namespace torvane::test

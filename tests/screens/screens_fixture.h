#pragma once

#include <gtest/gtest.h>

#include <QPointer>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/account_record.h"
#include "accounts/account_store.h"
#include "core/screens/screen_routes.h"
#include "fake-iptv-service/fake_iptv_service.h"
#include "library/startup/app_services.h"
#include "platform/json.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"

class QAbstractButton;

namespace torvane {
class AppRoot;
class CatalogueLoadingScreen;
class Navigator;
}  // namespace torvane

namespace torvane::test {

// Sets an environment variable for the scope (empty: unset) and restores it.
class ScopedEnvValue {
 public:
  ScopedEnvValue(const char* name, const QString& value);
  ~ScopedEnvValue();

 private:
  QByteArray name_;
  std::optional<QByteArray> previous_;
};

// A 127.0.0.1 port on which nothing listens.
int closedPort();

// Runs the event loop until `done` holds (checked every 10 ms) or `timeoutMs` passes.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000);
// Runs the event loop for `ms` milliseconds.
void pump(int ms);
// Runs `step` from inside the event loop, as a user's click or key press arrives, then lets the
// events it posted run (deferred deletes included) before returning.
void inLoop(const std::function<void()>& step);
void click(QAbstractButton* button);
void pressKey(QWidget* widget, Qt::Key key);

// One app window per test over its own services (fresh preferences, secret key, playback block,
// artwork cache; catalogue loads without section pauses), a fake IPTV service and a fake backend
// whose provider lookups the test answers. TearDown closes the window as a user does and fails
// the test when work it started is still running once the services have shut down.
class ScreensTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Starts the app root; its first route is the splash unless `firstScreen` is given.
  AppRoot* startApp(QWidget* firstScreen = nullptr);
  AppRoot* root() const;
  AccountStore accountStore() { return AccountStore(services->accounts()); }
  PreferencesStore& prefs() { return services->preferences(); }
  // A catalogue loading screen as the app's routes make it (no section pauses).
  CatalogueLoadingScreen* loadingScreen(const CatalogueLoadingOptions& options);
  Navigator* navigator() const;
  QWidget* currentScreen() const;
  template <typename T>
  T* current() const {
    return qobject_cast<T*>(currentScreen());
  }
  // Waits (running the event loop) until the current screen is a T; null on time-out.
  template <typename T>
  T* waitForScreen(int timeoutMs = 15000) {
    (void)waitUntil([this] { return current<T>() != nullptr; }, timeoutMs);
    return current<T>();
  }
  // The text of the snack bar shown now (empty when none).
  QString snackText() const;
  bool waitForSnack(const QString& text, int timeoutMs = 15000);

  QString iptvUrl() const { return QString::fromStdString(iptv->baseUrl()); }
  fake::FakeIptvService& service() { return iptv->service(); }
  // Answers the provider lookup of `code` with these hosts (a map of names to addresses).
  void answerProvider(const QString& code, const Json& hosts);
  // Lets the provider lookups fail as an unreachable backend.
  void backendDown();

  // Stores a signed-in account as a login would have (current account, user_info, host, player
  // API URL). A provider-code account when `providerCode` is given, else a direct one.
  AccountRecord storeAccount(const QString& server, const QString& user = QStringLiteral("demo"),
                             const QString& password = QStringLiteral("demo"),
                             const std::optional<QString>& providerCode = std::nullopt);
  // Marks the stored catalogue as `key`'s (none: removes catalog_account_key).
  void markCatalogueStored(const std::optional<QString>& key, bool initialDataLoaded = true);
  // Loads the fake catalogue into velmora.sqlite through a first load, as after a sign-in.
  void loadCatalogueNow();

  // Catalogue counts straight from the database file.
  qint64 countRows(const QString& sql);

  // Every loading screen the factory made, with its options.
  QList<CatalogueLoadingOptions> loadingOptions;

  TempDir dir;
  std::unique_ptr<fake::FakeIptvServer> iptv;
  std::unique_ptr<HttpTestServer> backend;
  std::unique_ptr<ScopedEnvValue> apiBase;
  std::unique_ptr<ScopedEnvValue> providerKey;
  std::unique_ptr<AppServices> services;
  std::unique_ptr<QWidget> window;
};

}  // namespace torvane::test

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

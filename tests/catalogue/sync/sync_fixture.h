#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <ostream>
#include <vector>

#include "accounts/account_keys.h"
#include "accounts/account_record.h"
#include "accounts/server_address.h"
#include "accounts/test_account_services.h"
#include "catalogue/catalogue_database.h"
#include "catalogue/sync/catalogue_refresh.h"
#include "core/preference_keys.h"
#include "platform/async.h"
#include "platform/json.h"
#include "platform/preferences_store.h"
#include "support/await.h"
#include "support/temp_home.h"

// Readable failure messages for texts (gtest would print QChar bytes).
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace torvane::test {

// A direct-address account on `server` (password kept plain in memory, as the store hands it out).
inline AccountRecord directAccount(const QString& server, const QString& user, const QString& password) {
  AccountRecord account;
  account.name = user;
  account.userName = user;
  account.password = password;
  account.dnsUrl = normalizeServerUrl(server);
  account.providerCode = normalizeServerUrl(server);
  account.accountType = AccountType::directUrl;
  return account;
}

// A database file and a preferences store of the test's own, and loads run through CatalogueRefresh.
class SyncFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    kit = std::make_unique<TestAccountServices>(dir.path());
    prefs = kit->prefs.get();
    database = std::make_shared<CatalogueDatabase>(dir.filePath("velmora.sqlite"));
  }
  void TearDown() override {
    waitForTask(closeCatalogueDatabase(database));
    EXPECT_TRUE(waitForDetachedTasks(10000)) << "work still running after the test";
  }

  // Makes `account` the signed-in one (current_user and player_api_url, as a sign-in leaves them).
  void signIn(const AccountRecord& account, const QString& server) {
    ASSERT_TRUE(prefs->setString(PreferenceKeys::currentUser, dumpJson(account.toJson(kit->secrets))));
    ASSERT_TRUE(prefs->setString(PreferenceKeys::playerApiUrl, playerApiUrl(server)));
  }

  CatalogueLoadOutcome load(CatalogueRefreshOptions options = {0, false}, CatalogueProgress progress = {},
                            CancelToken cancelled = {}) {
    auto refresh =
        CatalogueRefresh::create(database, kit->services(), options, std::move(progress), cancelled);
    const CatalogueLoadOutcome outcome = waitForTask(refresh->loadCatalogue());
    lastErrorType = refresh->lastErrorTypeName();
    return outcome;
  }

  qint64 count(const QString& sql) {
    const QList<QVariantMap> rows = waitForTask(database->rawSelect(sql));
    return rows.isEmpty() ? -1 : rows.front().first().toLongLong();
  }
  QList<QVariantMap> rows(const QString& sql) { return waitForTask(database->rawSelect(sql)); }

  TempDir dir;
  std::unique_ptr<TestAccountServices> kit;
  PreferencesStore* prefs = nullptr;
  std::shared_ptr<CatalogueDatabase> database;
  QString lastErrorType;
};

}  // namespace torvane::test

#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "accounts/account_record.h"
#include "accounts/account_store.h"
#include "accounts/test_account_services.h"
#include "platform/json.h"
#include "platform/preferences_store.h"
#include "support/http_test_server.h"
#include "support/refused_port.h"
#include "support/temp_home.h"

namespace torvane::test {

// Fresh services (preferences file, secret key, playback block, backend) for every test.
class AccountsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  PreferencesStore& prefs() { return *kit_->prefs; }
  const SecretProtector& secrets() { return kit_->secrets; }
  PlaybackBlockState& blockState() { return kit_->block; }
  AccountServices services() { return kit_->services(); }
  AccountStore store() { return AccountStore(services()); }
  // The raw bytes of the preferences file (to prove a secret is not stored in the clear).
  QByteArray preferencesFileBytes();

  TempDir dir_;
  std::unique_ptr<TestAccountServices> kit_;
};

// The JSON text of a player-API sign-in answer.
std::string userInfoBody(const std::string& auth, const std::string& status = "Active",
                         const std::string& expDate = "", const std::string& username = "demo");

// A fake player API answering /player_api.php with `body` (application/json).
void answerLogin(HttpTestServer& server, const std::string& body, int status = 200);

// An account as a login would have made it for `server`.
AccountRecord directAccount(const QString& server, const QString& user = QStringLiteral("demo"),
                            const QString& password = QStringLiteral("secret-pass"));

// Sets an environment variable for the scope (empty: unset) and restores it.
class ScopedEnvVar {
 public:
  ScopedEnvVar(const char* name, const QString& value);
  ~ScopedEnvVar();

 private:
  QByteArray name_;
  bool had_;
  QByteArray previous_;
};

}  // namespace torvane::test

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

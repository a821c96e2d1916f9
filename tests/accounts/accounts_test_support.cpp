/*
 * Creates the services that account tests run on, and supplies ready-made sign-in answers, account
 * records and environment settings. SetUp builds the services in the test's temporary folder, and
 * TearDown waits for detached work before it destroys them, an order that must be kept.
 * ScopedEnvVar remembers a variable when constructed and puts it back when destroyed.
 */
#include "accounts_test_support.h"

#include <QFile>

#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "platform/async.h"

namespace torvane::test {

void AccountsTest::SetUp() {
  kit_ = std::make_unique<TestAccountServices>(dir_.path());
}

void AccountsTest::TearDown() {
  // Work a test left running fails that test rather than touching freed services later.
  EXPECT_TRUE(waitForDetachedTasks(10000)) << "work still running after the test";
  kit_.reset();
}

QByteArray AccountsTest::preferencesFileBytes() {
  QByteArray bytes;
  // Recent writes may still be only in the write-ahead log beside the main file, so both are read;
  // one that cannot be opened is skipped.
  for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
    QFile file(prefs().filePath() + suffix);
    if (file.open(QIODevice::ReadOnly)) bytes += file.readAll();
  }
  return bytes;
}

std::string userInfoBody(const std::string& auth, const std::string& status, const std::string& expDate,
                         const std::string& username) {
  Json info = {{"username", username},
               {"password", "echoed"},
               {"auth", auth},
               {"status", status},
               {"exp_date", expDate},
               {"max_connections", 1},
               {"allowed_output_formats", {"m3u8", "ts"}}};
  return Json{{"user_info", info}, {"server_info", {{"port", "80"}}}}.dump();
}

void answerLogin(HttpTestServer& server, const std::string& body, int status) {
  server.get("/player_api.php", HttpTestServer::json(body, status));
}

AccountRecord directAccount(const QString& server, const QString& user, const QString& password) {
  AccountRecord account;
  account.name = QStringLiteral("Living room");
  account.userName = user;
  account.password = password;
  account.serverName = QStringLiteral("Torvane");
  account.dnsUrl = normalizeServerUrl(server);
  // A direct account uses its address as provider code as well; a test that needs a real code
  // overwrites it.
  account.providerCode = normalizeServerUrl(server);
  account.selected = true;
  return account;
}

// The old value is captured in the initialiser list, before the body changes it. had_ is needed
// because qgetenv returns an empty array both for an unset variable and for an empty one.
ScopedEnvVar::ScopedEnvVar(const char* name, const QString& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
  if (value.isEmpty()) {
    qunsetenv(name);
  } else {
    qputenv(name, value.toUtf8());
  }
}

ScopedEnvVar::~ScopedEnvVar() {
  if (had_) {
    qputenv(name_.constData(), previous_);
  } else {
    qunsetenv(name_.constData());
  }
}

}  // namespace torvane::test

// A signed-in account whose catalogue counts as loaded, as the benchmarks start from.
#pragma once

#include <QCoroTask>
#include <QString>

#include "accounts/account_login_result.h"
#include "accounts/account_store.h"
#include "accounts/server_address.h"

namespace torvane::bench {

// Saves a made-up direct-URL account for the given server as a successful login, with no request
// sent here, then marks the initial data as loaded.
inline void storeSignedInAccount(AccountStore& store, const QString& server) {
  AccountRecord account;
  account.name = QStringLiteral("Bench");
  account.userName = QStringLiteral("bench");
  account.password = QStringLiteral("bench");
  account.dnsUrl = normalizeServerUrl(server);
  account.providerCode = normalizeServerUrl(server);
  account.accountType = AccountType::directUrl;
  UserInfoResponse info;
  // Taken from the account, so the record and the answer name the same user.
  info.userInfo.username = account.userName;
  info.userInfo.auth = QStringLiteral("1");
  info.userInfo.status = QStringLiteral("Active");
  // Waits in a nested event loop until the save ends, so the application object must already exist
  // and the mark below follows a finished save.
  QCoro::waitFor(store.saveLoginResult(
      AccountLoginResult::succeeded(normalizeServerUrl(server), playerApiUrl(server), account, info)));
  store.markInitialDataLoaded();
}

}  // namespace torvane::bench

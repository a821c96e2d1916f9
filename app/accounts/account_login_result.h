#pragma once

#include <QString>
#include <optional>

#include "accounts/account_record.h"
#include "accounts/user_info.h"

namespace torvane {

// The outcome of a sign-in on one host or a list of hosts.
struct AccountLoginResult {
  bool success = false;
  bool blocked = false;  // some host answered that the account is blocked
  std::optional<UserInfoResponse> userInfo;
  std::optional<AccountRecord> account;
  QString host;          // the normalised server that answered
  QString playerApiUrl;  // holds no credentials; the query carries them

  static AccountLoginResult failure(bool blocked = false) {
    AccountLoginResult result;
    result.blocked = blocked;
    return result;
  }
  static AccountLoginResult succeeded(QString host, QString playerApiUrl, AccountRecord account,
                                      UserInfoResponse userInfo) {
    AccountLoginResult result;
    result.success = true;
    result.host = std::move(host);
    result.playerApiUrl = std::move(playerApiUrl);
    result.account = std::move(account);
    result.userInfo = std::move(userInfo);
    return result;
  }
};

}  // namespace torvane

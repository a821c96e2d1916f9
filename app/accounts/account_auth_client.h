#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

#include "accounts/account_login_result.h"
#include "accounts/user_info.h"
#include "platform/json.h"

namespace torvane {

class HttpClient;

// Asks a server's player API for an account's `user_info`. Holds one HTTP client of its own.
// Never logs the address or the credentials.
class AccountAuthClient {
 public:
  static constexpr int kLoginTimeLimitMs = 12000;

  explicit AccountAuthClient(std::shared_ptr<const HttpClient> http = nullptr);

  // GET player_api.php?username=…&password=… (trimmed; percent-encoded by the HTTP client).
  // The answer's user_info when the body is a JSON object; HTTP 401/403 read as a disabled
  // account; anything else (other statuses, time-out after 12 s, connection faults) gives none.
  QCoro::Task<std::optional<UserInfoResponse>> fetchUserInfo(QString server, QString username,
                                                             QString password) const;

  // The whole-exchange limit (12 s); tests shorten it.
  void setTimeLimitMs(int ms) { timeLimitMs_ = ms; }

 private:
  std::shared_ptr<const HttpClient> http_;
  int timeLimitMs_ = kLoginTimeLimitMs;
};

// What a sign-in carries besides the host.
struct LoginRequest {
  QString username;
  QString password;
  QString playlistName;
  QString providerCode;
  Json details = Json::object();
  QString serverName;
  QString streamType = QStringLiteral("m3u_plus");
};

// Signs in on one host; a success carries a new AccountRecord. No request when the normalised
// host, the trimmed username or the trimmed password is empty. Never throws.
// `client` must outlive the returned task.
QCoro::Task<AccountLoginResult> loginOnHost(const AccountAuthClient& client, QString host,
                                            LoginRequest request);

// Tries the provider's hosts (the map's values, normalised, de-duplicated) one after another,
// the preferred host first when it is among them. Blocked when any host answered blocked.
QCoro::Task<AccountLoginResult> loginOverProviderHosts(const AccountAuthClient& client, Json hosts,
                                                       LoginRequest request,
                                                       std::optional<QString> preferredHost = std::nullopt);

// Signs in with an address typed by the user: the account's provider code is the normalised
// address, its details gain the direct-account colours and the hosts map {"direct": server}.
QCoro::Task<AccountLoginResult> loginWithDirectUrl(const AccountAuthClient& client, QString address,
                                                   QString username, QString password, QString playlistName,
                                                   Json details,
                                                   QString streamType = QStringLiteral("m3u_plus"));

}  // namespace torvane

/*
 * Signs in to a server's player API and builds the account record from its answer. fetchUserInfo
 * makes the one HTTP request and turns faults into "no answer"; loginOnHost judges that answer and
 * makes the result. The two outer functions differ only in where the host comes from:
 * loginOverProviderHosts walks a provider's list until one host accepts, while loginWithDirectUrl
 * uses a single typed address and makes up the provider details itself.
 */
#include "accounts/account_auth_client.h"

#include <QDebug>
#include <QTimer>

#include "accounts/provider_branding.h"
#include "accounts/server_address.h"
#include "accounts/session_maps.h"
#include "platform/http_client.h"

namespace torvane {

AccountAuthClient::AccountAuthClient(std::shared_ptr<const HttpClient> http)
    : http_(http ? std::move(http) : std::make_shared<HttpClient>()) {}

QCoro::Task<std::optional<UserInfoResponse>> AccountAuthClient::fetchUserInfo(QString server,
                                                                              QString username,
                                                                              QString password) const {
  // Keep the client alive for the whole exchange even if this object goes away.
  const std::shared_ptr<const HttpClient> http = http_;
  HttpRequest request;
  request.url = QUrl(playerApiUrl(server));
  request.query = {{QStringLiteral("username"), username.trimmed()},
                   {QStringLiteral("password"), password.trimmed()}};
  request.headers = {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
  request.sendTimeoutMs = kLoginTimeLimitMs;
  request.receiveTimeoutMs = kLoginTimeLimitMs;

  // The send and receive limits apply separately and could add up to 24 s, so this timer caps the
  // whole exchange at timeLimitMs_, 12 s unless changed. It is a local of the coroutine, so it and
  // its connection vanish when the request ends and a late time-out cannot fire.
  QTimer limit;
  limit.setSingleShot(true);
  // Taken before the request is moved into get(), since the timer still needs the token
  // afterwards.
  CancelToken token = request.cancel;
  QObject::connect(&limit, &QTimer::timeout,
                   [token]() mutable { token.cancel(QStringLiteral("Login timed out")); });
  limit.start(timeLimitMs_);

  try {
    const HttpResponse response = co_await http->get(std::move(request));
    // A refusal is turned into a made-up answer so that loginOnHost can tell a disabled account
    // from a server that gave no usable reply.
    if (response.status == 401 || response.status == 403) {
      co_return UserInfoResponse::fromJson(Json{{"user_info", {{"auth", "0"}, {"status", "Disabled"}}}});
    }
    if (!response.ok()) {
      qInfo().noquote() << "Login answer: HTTP" << response.status;
      co_return std::nullopt;
    }
    if (!response.isJsonContentType()) co_return std::nullopt;
    co_return UserInfoResponse::fromAnswer(response.body);
  } catch (const HttpException& error) {
    qInfo().noquote() << "Login request failed:" << httpErrorKindName(error.error().kind);
  } catch (const std::exception& error) {
    qInfo().noquote() << "Login request failed:" << typeid(error).name();
  }
  co_return std::nullopt;
}

QCoro::Task<AccountLoginResult> loginOnHost(const AccountAuthClient& client, QString host,
                                            LoginRequest request) {
  const QString server = normalizeServerUrl(host);
  const QString username = request.username.trimmed();
  const QString password = request.password.trimmed();
  const QString playlistName = request.playlistName.trimmed();
  if (server.isEmpty() || username.isEmpty() || password.isEmpty()) co_return AccountLoginResult::failure();

  const auto answer = co_await client.fetchUserInfo(server, username, password);
  if (answer && answer->isActive()) {
    AccountRecord account;
    // accountType is left unset in the new record; AccountRecord::effectiveType works it out from
    // the provider code.
    account.name = playlistName.isEmpty() ? username : playlistName;
    account.userName = username;
    account.password = password;
    account.serverName = request.serverName.trimmed();
    account.serverDetails = request.details;
    account.dnsUrl = server;
    account.selected = true;
    account.providerCode = request.providerCode.trimmed();
    account.streamType = request.streamType;
    account.expiration = answer->userInfo.expDate;
    co_return AccountLoginResult::succeeded(server, playerApiUrl(server), std::move(account), *answer);
  }
  // No answer counts as a plain failure, never as blocked, so an unreachable host cannot get an
  // account marked.
  co_return AccountLoginResult::failure(answer && answer->userInfo.isBlocked());
}

QCoro::Task<AccountLoginResult> loginOverProviderHosts(const AccountAuthClient& client, Json hosts,
                                                       LoginRequest request,
                                                       std::optional<QString> preferredHost) {
  QStringList candidates;
  if (hosts.is_object() || hosts.is_array()) {
    for (const auto& value : hosts) {
      const QString server = normalizeServerUrl(jsonText(value).value_or(QString()));
      if (!server.isEmpty() && !candidates.contains(server)) candidates << server;
    }
  }
  if (preferredHost) {
    const QString preferred = normalizeServerUrl(*preferredHost);
    // An index of -1 means the host is not offered and 0 means it is already first; neither needs
    // a move. With candidates A, B, C and C preferred, the index is 2 and the order becomes C, A,
    // B. A preferred host outside the list is not tried.
    if (const qsizetype at = candidates.indexOf(preferred); !preferred.isEmpty() && at > 0) {
      candidates.move(at, 0);
    }
  }

  // A blocked answer does not end the search, because a later host may still accept the account.
  // It only decides which kind of failure is returned once the hosts have run out.
  bool anyBlocked = false;
  for (const QString& candidate : candidates) {
    AccountLoginResult result = co_await loginOnHost(client, candidate, request);
    if (result.success) co_return result;
    anyBlocked = anyBlocked || result.blocked;
  }
  co_return AccountLoginResult::failure(anyBlocked);
}

QCoro::Task<AccountLoginResult> loginWithDirectUrl(const AccountAuthClient& client, QString address,
                                                   QString username, QString password, QString playlistName,
                                                   Json details, QString streamType) {
  const QString server = normalizeServerUrl(address);
  Json branded = applyDirectUrlBranding(details, server);
  const Json hosts = {{"direct", toStdString(server)}};
  // Both spellings are written, replacing any host lists already in the details, so a reader of
  // either name finds this server.
  branded["hosts"] = hosts;
  branded["Hosts"] = hosts;

  QString serverName = QString::fromLatin1(kProductName);
  for (const char* key : {"Name", "name"}) {
    if (const Json* value = jsonPresent(branded, key)) {
      serverName = jsonText(*value).value_or(QString());
      break;
    }
  }

  // The normalised server doubles as the provider code, which is how accountKey later recognises a
  // direct account.
  LoginRequest request{std::move(username), std::move(password), std::move(playlistName), server,
                       std::move(branded),  serverName,          std::move(streamType)};
  co_return co_await loginOnHost(client, server, std::move(request));
}

}  // namespace torvane

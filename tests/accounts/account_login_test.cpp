/*
 * Signs in through AccountAuthClient against a local server, either at one typed address or over a
 * provider's list of hosts, and checks the result each answer gives. A result is a success with an
 * account, a blocked failure or a plain failure; the tests tell the last two apart by the blocked
 * flag. The first test also saves its result through the account store and reads back both the
 * parsed values and the raw preferences file. The server's request log proves which parameters
 * were sent and, by its count, when nothing was sent at all.
 */
#include <gtest/gtest.h>

#include "accounts/account_auth_client.h"
#include "accounts/account_keys.h"
#include "accounts/account_store.h"
#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "accounts/stored_secret.h"
#include "accounts_test_support.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace torvane {
namespace {

using test::answerLogin;
using test::HttpTestServer;
using test::userInfoBody;
using test::waitForTask;

// The server's routes and log last for one test. A test that makes several logins calls clearLog
// between them when it goes on to count requests.
class AccountLoginTest : public test::AccountsTest {
 protected:
  AccountAuthClient client_;
  HttpTestServer server_;
};

TEST_F(AccountLoginTest, DirectAddressSignsInAndTheSaveHoldsThePartsValues) {
  answerLogin(server_, userInfoBody("1", "Active", "1893456000", "jane"));
  const QString typed = QStringLiteral("127.0.0.1:%1/player_api.php?username=x").arg(server_.port());
  const QString host = QStringLiteral("http://127.0.0.1:%1").arg(server_.port());

  // The user, password and playlist name have blanks around them, which must be gone from the
  // account and the request.
  const AccountLoginResult result = waitForTask(
      loginWithDirectUrl(client_, typed, QStringLiteral(" jane "), QStringLiteral(" s3cret-Pass "),
                         QStringLiteral(" Den "), Json{{"Name", "My provider"}}));
  ASSERT_TRUE(result.success);
  EXPECT_FALSE(result.blocked);
  EXPECT_EQ(result.host, host);
  EXPECT_EQ(result.playerApiUrl, host + QStringLiteral("/player_api.php"));
  ASSERT_TRUE(result.account);
  const AccountRecord& account = *result.account;
  EXPECT_EQ(account.name, QStringLiteral("Den"));
  EXPECT_EQ(account.userName, QStringLiteral("jane"));
  EXPECT_EQ(account.password, QStringLiteral("s3cret-Pass"));
  EXPECT_EQ(account.serverName, QStringLiteral("My provider"));
  // A direct account has no code of its own, so the host fills both the code and dnsUrl.
  EXPECT_EQ(account.providerCode, host);
  EXPECT_EQ(account.dnsUrl, host);
  EXPECT_EQ(account.expiration, QStringLiteral("1893456000"));
  EXPECT_TRUE(account.selected);
  // The type stays unset in the result. It is worked out when the account is written, which is why
  // the stored form below says "directUrl".
  EXPECT_FALSE(account.accountType);
  // The details get a host list with the single entry "direct" and the direct-account colours,
  // though the caller passed only a name.
  EXPECT_EQ((*account.serverDetails)["Hosts"], (Json{{"direct", toStdString(host)}}));
  EXPECT_EQ((*account.serverDetails)["Colors"]["Theme"], "#FF3008");

  const auto request = server_.lastRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->path, "/player_api.php");
  // Exactly two parameters arrive, so the query in the typed address was dropped and not merged.
  EXPECT_EQ(request->params.size(), 2u);
  EXPECT_EQ(request->param("username"), "jane");
  EXPECT_EQ(request->param("password"), "s3cret-Pass");

  // Saved as the login screen saves it: the session, then the saved playlist.
  AccountStore store = this->store();
  waitForTask(store.saveLoginResult(result));
  store.savePlaylistEntry({QStringLiteral("Den"), QStringLiteral("jane"), QStringLiteral("s3cret-Pass"),
                           typed, host, QStringLiteral("m3u_plus"), account.serverName,
                           *account.serverDetails, account.expiration});

  // From here the raw preferences are read without the store, to check the stored form itself.
  const auto current = parseJson(*prefs().getString(PreferenceKeys::currentUser));
  ASSERT_TRUE(current);
  EXPECT_EQ((*current)["accountType"], "directUrl");
  EXPECT_EQ((*current)["dnsUrl"], toStdString(host));
  EXPECT_TRUE(isProtectedSecret(secrets(), toQString((*current)["password"].get<std::string>())));
  const auto userData = parseJson(*prefs().getString(PreferenceKeys::userData));
  ASSERT_TRUE(userData);
  EXPECT_EQ((*userData)["user_info"]["username"], "jane");
  EXPECT_EQ((*userData)["user_info"]["allowed_output_formats"], (Json{"m3u8", "ts"}));
  EXPECT_EQ(prefs().getString(PreferenceKeys::activeHost), host);
  EXPECT_EQ(prefs().getString(PreferenceKeys::playerApiUrl), host + QStringLiteral("/player_api.php"));
  const auto savedUsers = parseJson(*prefs().getString(PreferenceKeys::savedUsers));
  ASSERT_TRUE(savedUsers && savedUsers->is_array());
  ASSERT_EQ(savedUsers->size(), 1u);
  EXPECT_EQ((*savedUsers)[0]["userName"], "jane");
  // The key joins the address as typed, the user and the normalised host. A changed spelling of
  // the typed address would therefore give another key.
  EXPECT_EQ(prefs().getString(PreferenceKeys::selectedUserKey), typed + QStringLiteral("|jane|") + host);

  // Read back plain, stored protected: the password is nowhere in the preferences file.
  EXPECT_EQ(store.loadCurrentAccount()->password, QStringLiteral("s3cret-Pass"));
  // The server's answer carries a password of its own, "echoed". It differs from the typed one so
  // that each can be searched for in the file.
  EXPECT_EQ(store.loadUserInfo()->userInfo.password, QStringLiteral("echoed"));
  EXPECT_EQ(store.loadActiveHost(), host);
  EXPECT_EQ(store.loadPlayerApiUrl(), host + QStringLiteral("/player_api.php"));
  const QByteArray file = preferencesFileBytes();
  // An empty file would let the two searches below pass without proving anything.
  ASSERT_FALSE(file.isEmpty());
  EXPECT_FALSE(file.contains("s3cret-Pass"));
  EXPECT_FALSE(file.contains("echoed"));

  // The saved login unblocks the account as the current one.
  EXPECT_EQ(blockState().value(), (AccountPlaybackState{accountKey(account), false, false}));
}

TEST_F(AccountLoginTest, ProviderHostsAreTriedInTurnUntilOneAnswers) {
  answerLogin(server_, userInfoBody("1"));
  const QString down = QStringLiteral("http://127.0.0.1:%1").arg(test::refusedPort());
  const QString up = QStringLiteral("127.0.0.1:%1/").arg(server_.port());
  // In order: a host that refuses, text that is no address, the live host without a scheme and
  // with a trailing slash, and a dead host that should not be needed.
  const Json hosts = {
      {"a", toStdString(down)}, {"b", "not a url://"}, {"c", toStdString(up)}, {"d", toStdString(down)}};

  // The code and server name carry blanks that must be trimmed, and the playlist name is left
  // empty.
  LoginRequest request{QStringLiteral("demo"),    QStringLiteral("pw"),   QString(),
                       QStringLiteral(" ACME "),  Json{{"Name", "Acme"}}, QStringLiteral(" Acme TV "),
                       QStringLiteral("m3u_plus")};
  const AccountLoginResult result = waitForTask(loginOverProviderHosts(client_, hosts, request));
  ASSERT_TRUE(result.success);
  EXPECT_EQ(result.host, normalizeServerUrl(up));
  EXPECT_EQ(result.account->providerCode, QStringLiteral("ACME"));
  EXPECT_EQ(result.account->serverName, QStringLiteral("Acme TV"));
  EXPECT_EQ(result.account->name, QStringLiteral("demo"));  // no playlist name: the user name
  // Neither "a" nor "b" can reach this server, so the single request is the one for "c".
  EXPECT_EQ(server_.requestCount(), 1u);

  // The preferred host goes first when it is among the hosts.
  server_.clearLog();
  // The preferred host is given in normalised form, while the list spells it without a scheme and
  // with a slash. The two are equal only after normalising.
  const AccountLoginResult preferred =
      waitForTask(loginOverProviderHosts(client_, hosts, request, normalizeServerUrl(up)));
  EXPECT_TRUE(preferred.success);
  EXPECT_EQ(server_.requestCount(), 1u);

  // Nothing valid to try: an immediate failure without any request.
  server_.clearLog();
  // An ftp address and a null are both unusable as hosts. Having none left is a plain failure and
  // says nothing about the account being blocked.
  const AccountLoginResult none =
      waitForTask(loginOverProviderHosts(client_, Json{{"x", "ftp://h"}, {"y", nullptr}}, request));
  EXPECT_FALSE(none.success);
  EXPECT_FALSE(none.blocked);
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(AccountLoginTest, EachBlockedStateIsReportedBlocked) {
  // The clock stands at 1,800,000,000 seconds, one second after the expiry used in the table.
  test::FakeClock clock(1'800'000'000'000LL);
  // No case signs in; `blocked` tells whether the failure is put down to the account or only to
  // the answer.
  struct Case {
    std::string body;
    int status;
    bool blocked;
  };
  // Status words match in any letter case and with blanks around them. A 401 or 403 blocks
  // whatever the body says, while a 500 fails even with a good body. An auth value of 2 is neither
  // accepted nor blocked.
  const Case cases[] = {
      {userInfoBody("0"), 200, true},
      {userInfoBody("1", "Expired"), 200, true},
      {userInfoBody("1", "DISABLED"), 200, true},
      {userInfoBody("1", "Banned"), 200, true},
      {userInfoBody("1", " inActive "), 200, true},
      {userInfoBody("1", "Active", "1799999999"), 200, true},  // exp_date in the past
      {"{}", 401, true},
      {"{}", 403, true},
      {"{}", 404, false},
      {userInfoBody("1"), 500, false},
      {"[1,2]", 200, false},
      {"not json", 200, false},
      {userInfoBody("2"), 200, false},
  };
  for (const Case& c : cases) {
    answerLogin(server_, c.body, c.status);
    const AccountLoginResult result = waitForTask(loginWithDirectUrl(
        client_, server_.baseUrl(), QStringLiteral("u"), QStringLiteral("p"), QString(), Json::object()));
    EXPECT_FALSE(result.success) << c.body << " " << c.status;
    EXPECT_EQ(result.blocked, c.blocked) << c.body << " " << c.status;
    // A failed result has no account, so callers must look at `success` before they read it.
    EXPECT_FALSE(result.account);
  }

  // An exp_date of 0 or an empty one never blocks.
  for (const char* expDate : {"0", ""}) {
    // Read as a time, 0 would lie far in the past, so it has to be taken as "no expiry", like the
    // empty text.
    answerLogin(server_, userInfoBody("1", "Active", expDate));
    EXPECT_TRUE(waitForTask(loginWithDirectUrl(client_, server_.baseUrl(), QStringLiteral("u"),
                                               QStringLiteral("p"), QString(), Json::object()))
                    .success);
  }
}

TEST_F(AccountLoginTest, CredentialsArriveUnchangedAndBlanksSendNothing) {
  answerLogin(server_, userInfoBody("1"));
  // These characters have a meaning in a query. Unless the percent sign is itself encoded, "%2B"
  // would arrive as "+", and a bare "&" would cut the password short.
  const QString password = QStringLiteral("p+a%2Bss&w=rd é");
  const QString user = QStringLiteral("us er/#?");
  const AccountLoginResult result =
      waitForTask(loginWithDirectUrl(client_, server_.baseUrl(), user, password, QString(), Json::object()));
  ASSERT_TRUE(result.success);
  const auto request = server_.lastRequest();
  ASSERT_TRUE(request);
  // The server has already decoded the parameters, so equality here means that the encoding
  // round-trips.
  EXPECT_EQ(request->param("password"), password.toStdString());
  EXPECT_EQ(request->param("username"), user.toStdString());
  EXPECT_EQ(request->rawQuery.find('+'), std::string::npos);  // never read as a space
  EXPECT_EQ(result.account->password, password);

  server_.clearLog();
  // Three spaces trim to an empty password, and the login ends before the server is contacted.
  const AccountLoginResult blank = waitForTask(loginWithDirectUrl(
      client_, server_.baseUrl(), QStringLiteral("u"), QStringLiteral("   "), QString(), Json::object()));
  EXPECT_FALSE(blank.success);
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(AccountLoginTest, SlowServerEndsAtTheTimeLimit) {
  // The answer is a good one that comes after five seconds, against a limit of 300 ms, so only the
  // limit can make the fetch fail.
  server_.get("/player_api.php",
              server_.delayed(std::chrono::seconds(5), HttpTestServer::json(userInfoBody("1"))));
  AccountAuthClient quick;
  quick.setTimeLimitMs(300);
  // Reaching the limit gives an empty optional, which the caller handles like other missing
  // answers.
  const auto answer =
      waitForTask(quick.fetchUserInfo(server_.baseUrl(), QStringLiteral("u"), QStringLiteral("p")));
  EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace torvane

/*
 * Runs checkAccountAccess against two local HTTP servers, one standing for the login host and one
 * for the provider lookup. A test sets the servers' answers, builds a checker through the fixture,
 * waits for the check, then compares its result with what reached the account store, the
 * preferences and the playback block state. The servers' request counts show which side was asked,
 * so a check that should end early is proved by a count of zero. Answers must be registered before
 * the check that needs them, and the block state carries over from one check to the next inside a
 * test.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "accounts/account_access_checker.h"
#include "accounts/account_keys.h"
#include "accounts/backend/backend_domain_service.h"
#include "accounts/playback_block_state.h"
#include "accounts/saved_playlist_entry.h"
#include "accounts/server_address.h"
#include "accounts_test_support.h"
#include "support/await.h"
#include "support/fake_clock.h"

namespace torvane {
namespace {

using test::answerLogin;
using test::HttpTestServer;
using test::userInfoBody;
using test::waitForTask;

// Owns what a checker is built on: the environment overrides and the domain service are members,
// so they last longer than the checker, which each test holds as a local.
class AccountCheckTest : public test::AccountsTest {
 protected:
  // A checker whose provider lookups go to `backendOrigin`.
  std::unique_ptr<AccountAccessChecker> makeChecker(const QString& backendOrigin) {
    // The base ends in "/api/v1/", the same prefix under which answerProvider registers its
    // routes, so a lookup made from it lands there. A second call in one test would replace
    // backend_, and with it the service the earlier checker was built on.
    apiBase_ = std::make_unique<test::ScopedEnvVar>("TORVANE_BACKEND_API_BASE",
                                                    backendOrigin + QStringLiteral("/api/v1/"));
    key_ = std::make_unique<test::ScopedEnvVar>("PROVIDER_ENCRYPTION_SECRET_KEY",
                                                QStringLiteral("dummy-test-key"));
    BackendDomainService::Options options;
    BackendDomainState state;
    // The origin is both the whole domain list and the active entry, so the default state names no
    // second domain to turn to when this one fails.
    state.domains = {backendOrigin};
    state.active = backendOrigin;
    options.defaultState = state;
    backend_ = std::make_unique<BackendDomainService>(options, prefs());
    return std::make_unique<AccountAccessChecker>(
        services(), nullptr, ProviderCodeResolver(ProviderApiClient(QStringLiteral("windows"), *backend_)));
  }

  // The backend origin is a port that refuses connections. An allowed result from this checker
  // therefore shows that the backend was not needed.
  std::unique_ptr<AccountAccessChecker> directChecker() {
    return makeChecker(QStringLiteral("http://127.0.0.1:%1").arg(test::refusedPort()));
  }

  // `hosts` maps a label to an address. The code becomes the last part of the path, so it must be
  // spelled exactly as the account under test spells it, and "Acme TV" is the name a provider
  // sign-in is later expected to save.
  void answerProvider(const QString& code, const Json& hosts) {
    const Json body = {
        {"success", true}, {"data", {{"Hosts", hosts}, {"Name", "Acme TV"}}}, {"statusCode", 200}};
    backendServer_.get("/api/v1/providers/" + code.toStdString(), HttpTestServer::json(body.dump()));
  }

  // The port is known only at run time. The form has a scheme and no trailing slash, as the saved
  // dnsUrl and active host do, so tests can compare them directly.
  QString host() const { return QStringLiteral("http://127.0.0.1:%1").arg(iptv_.port()); }

  // The two servers are kept apart so that login requests and provider lookups are counted
  // separately.
  HttpTestServer iptv_;
  HttpTestServer backendServer_;
  std::unique_ptr<test::ScopedEnvVar> apiBase_;
  std::unique_ptr<test::ScopedEnvVar> key_;
  std::unique_ptr<BackendDomainService> backend_;
};

TEST_F(AccountCheckTest, DirectAccountAllowedSavesTheLoginAndRefreshesItsPlaylist) {
  answerLogin(iptv_, userInfoBody("1", "Active", "1893456000"));
  auto checker = directChecker();
  AccountStore store = this->store();
  // The entry has the account's user and host but an outdated name and password and no expiry, so
  // the entry checks at the end pass only if the access check rewrote it.
  store.savePlaylistEntry({QStringLiteral("Old name"), QStringLiteral("demo"), QStringLiteral("old"), host(),
                           host(), QStringLiteral("m3u_plus"), QStringLiteral("x"), Json::object(),
                           QString()});
  const AccountRecord account = test::directAccount(host());

  EXPECT_EQ(waitForTask(checker->checkAccountAccess(account)), SavedAccess::allowed);
  const auto saved = store.loadCurrentAccount();
  ASSERT_TRUE(saved);
  EXPECT_EQ(accountKey(*saved), accountKey(account));
  EXPECT_EQ(saved->accountType, AccountType::directUrl);
  EXPECT_EQ(saved->expiration, QStringLiteral("1893456000"));
  EXPECT_EQ(store.loadActiveHost(), host());
  // The checked account has become the current one, with both flags clear.
  EXPECT_EQ(blockState().value(), (AccountPlaybackState{accountKey(account), false, false}));
  const SavedPlaylistEntry entry =
      SavedPlaylistEntry::fromJson(store.readSavedPlaylistMaps().value(0), secrets());
  // The name and password come from the checked account, the expiry from the server's answer.
  EXPECT_EQ(entry.playlistName, QStringLiteral("Living room"));
  EXPECT_EQ(entry.password, QStringLiteral("secret-pass"));
  EXPECT_EQ(entry.expireDate, QStringLiteral("1893456000"));
}

TEST_F(AccountCheckTest, BlockedStatesMarkTheAccountBlocked) {
  // The clock stands at 1,800,000,000 seconds, so the expiry 1799999999 used below lies one second
  // in the past.
  test::FakeClock clock(1'800'000'000'000LL);
  auto checker = directChecker();
  const AccountRecord alice = test::directAccount(host(), QStringLiteral("alice"));
  const AccountRecord bob = test::directAccount(host(), QStringLiteral("bob"));
  // Three separate reasons to block: auth 0, a banned status with auth 1, and a passed expiry with
  // an active status.
  for (const std::string& body :
       {userInfoBody("0"), userInfoBody("1", "Banned"), userInfoBody("1", "Active", "1799999999")}) {
    // Restoring makes alice the current account. Her stored flag is then removed, so the true
    // value read after the check was written by that check.
    waitForTask(blockState().restoreAccountBlockState(alice));
    EXPECT_TRUE(prefs().remove(playbackBlockedKey(accountKey(alice))));
    answerLogin(iptv_, body);

    EXPECT_EQ(waitForTask(checker->checkAccountAccess(alice)), SavedAccess::blocked) << body;
    EXPECT_EQ(prefs().getBool(playbackBlockedKey(accountKey(alice))), true);
    EXPECT_TRUE(blockState().isPlaybackBlocked());

    // Another account's block is only stored.
    waitForTask(blockState().restoreAccountBlockState(alice));
    // Alice is still stored as blocked by the check above. Storing false and restoring again gives
    // an unblocked current account, so the last line of the round can show that bob's block left
    // it alone.
    EXPECT_TRUE(prefs().setBool(playbackBlockedKey(accountKey(alice)), false));
    waitForTask(blockState().restoreAccountBlockState(alice));
    EXPECT_EQ(waitForTask(checker->checkAccountAccess(bob)), SavedAccess::blocked);
    EXPECT_EQ(prefs().getBool(playbackBlockedKey(accountKey(bob))), true);
    EXPECT_FALSE(blockState().isPlaybackBlocked());
  }
  EXPECT_FALSE(store().loadCurrentAccount());  // nothing saved

  // A block that cannot be stored is still the answer, but never announced.
  waitForTask(blockState().restoreAccountBlockState(alice));
  // Writes fail from here on. The last round left alice's flag false, so the restore just above
  // made her unblocked, and she stays so when the check cannot store the block.
  prefs().setReadOnly(true);
  answerLogin(iptv_, userInfoBody("0"));
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(alice)), SavedAccess::blocked);
  EXPECT_FALSE(blockState().isPlaybackBlocked());
  // The removal below has to write, so the preferences must accept changes again first.
  prefs().setReadOnly(false);

  // A check no longer wanted marks nothing.
  EXPECT_TRUE(prefs().remove(playbackBlockedKey(accountKey(bob))));
  // The callback refuses from the start. The server would still answer auth 0, yet the result is
  // unavailable and not blocked.
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(bob, {[] { return false; }})), SavedAccess::unavailable);
  EXPECT_FALSE(prefs().contains(playbackBlockedKey(accountKey(bob))));
}

TEST_F(AccountCheckTest, InvalidAccountsAndRefusedCredentials) {
  // This backend can be reached, so its count of zero further down means that it was not asked.
  auto checker = makeChecker(backendServer_.baseUrl());
  answerLogin(iptv_, "{}", 404);
  // A password of two spaces counts as missing, for a direct account and for one with a provider
  // code alike.
  AccountRecord noPassword = test::directAccount(host(), QStringLiteral("u"), QStringLiteral("  "));
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(noPassword)), SavedAccess::invalid);
  AccountRecord providerNoPassword = noPassword;
  providerNoPassword.providerCode = QStringLiteral("ACME");
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(providerNoPassword)), SavedAccess::invalid);
  // With no provider code, and no portal_code preference set yet, there is nothing to sign in
  // with, and the check ends before any request.
  AccountRecord noCode = test::directAccount(host());
  noCode.providerCode.reset();
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(noCode)), SavedAccess::invalid);
  EXPECT_EQ(iptv_.requestCount(), 0u);
  EXPECT_EQ(backendServer_.requestCount(), 0u);

  // This account is complete, so it does reach the server. The 404 makes it invalid, and the count
  // of one shows that it is not tried again.
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(test::directAccount(host()))), SavedAccess::invalid);
  EXPECT_EQ(iptv_.requestCount(), 1u);

  // The legacy code key stands in for a missing provider code.
  EXPECT_TRUE(prefs().setString(QStringLiteral("portal_code"), host()));
  // This replaces the 404 answer. The record that was invalid above now signs in, with host() read
  // from the preference as its code.
  answerLogin(iptv_, userInfoBody("1"));
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(noCode)), SavedAccess::allowed);
}

TEST_F(AccountCheckTest, NoLongerWantedDuringTheLoginSavesNothing) {
  auto checker = directChecker();
  // The flag is shared because the handler stays registered in iptv_, which outlives this test's
  // locals, and atomic because the handler runs on a server thread.
  auto wanted = std::make_shared<std::atomic<bool>>(true);
  iptv_.get("/player_api.php", [wanted](const httplib::Request&, httplib::Response& res) {
    // The flag drops while the request is being answered: the check starts out wanted and finds
    // itself unwanted only once a good answer has arrived.
    wanted->store(false);
    res.set_content(userInfoBody("1"), "application/json");
  });
  const SavedAccess access = waitForTask(
      checker->checkAccountAccess(test::directAccount(host()), {[wanted] { return wanted->load(); }}));
  EXPECT_EQ(access, SavedAccess::unavailable);
  EXPECT_FALSE(prefs().contains(PreferenceKeys::currentUser));
  EXPECT_EQ(blockState().value(), AccountPlaybackState{});
}

TEST_F(AccountCheckTest, ProviderCodeWithTheBackendDownIsBackendUnavailable) {
  answerLogin(iptv_, userInfoBody("1"));
  auto checker = directChecker();  // the backend origin refuses connections
  AccountRecord provider = test::directAccount(host());
  provider.providerCode = QStringLiteral("ACME");
  // The login server would accept this user, but the failed lookup ends the check first, as the
  // zero count below shows.
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(provider, {{}, true, false})),
            SavedAccess::backendUnavailable);
  EXPECT_EQ(iptv_.requestCount(), 0u);

  // A direct account never asks the backend.
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(test::directAccount(host()))), SavedAccess::allowed);
}

TEST_F(AccountCheckTest, ProviderCodeSignsInOverItsHosts) {
  answerLogin(iptv_, userInfoBody("1"));
  const QString down = QStringLiteral("http://127.0.0.1:%1").arg(test::refusedPort());
  // The dead host is listed before the live one, so the sign-in has to get past it or start with
  // the stored host.
  answerProvider(QStringLiteral("ACME"), {{"one", toStdString(down)}, {"two", toStdString(host())}});
  auto checker = makeChecker(backendServer_.baseUrl());
  AccountRecord account = test::directAccount(host());
  account.providerCode = QStringLiteral("ACME");
  // The old name must give way to the one in the provider's answer.
  account.serverName = QStringLiteral("stale");

  EXPECT_EQ(waitForTask(checker->checkAccountAccess(account)), SavedAccess::allowed);
  const auto saved = store().loadCurrentAccount();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->providerCode, QStringLiteral("ACME"));
  EXPECT_EQ(saved->serverName, QStringLiteral("Acme TV"));
  EXPECT_EQ(saved->accountType, AccountType::providerCode);
  EXPECT_EQ(saved->dnsUrl, host());
  EXPECT_EQ(iptv_.requestCount(), 1u);  // the stored host was tried first

  // The lookup succeeds but its only host is blank. With no host to try, the result is
  // backendUnavailable and not invalid.
  answerProvider(QStringLiteral("NOPE"), Json{{"one", " "}});
  account.providerCode = QStringLiteral("NOPE");
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(account)), SavedAccess::backendUnavailable);
}

TEST_F(AccountCheckTest, LegacyDirectAccountMigratesToItsProviderCode) {
  answerLogin(iptv_, userInfoBody("1"));
  answerProvider(QStringLiteral("ACME"), {{"main", toStdString(host())}});
  auto checker = makeChecker(backendServer_.baseUrl());
  AccountStore store = this->store();
  // This entry ties user "demo" and this host to the code ACME. Nothing else in the stored data
  // names that code.
  store.savePlaylistEntry({QStringLiteral("Den"), QStringLiteral("demo"), QStringLiteral("pw"),
                           QStringLiteral("ACME"), host(), QStringLiteral("m3u_plus"), QStringLiteral("Acme"),
                           Json::object(), QString()});
  const AccountRecord legacy = test::directAccount(host());
  // The key is a hash of the address or code and the user, so gaining a code changes it. The
  // content state and the catalog owner are stored under the old key to see whether they follow.
  const QString oldKey = accountKey(legacy);
  const QString statePrefix = PreferenceKeys::accountContentStatePrefix;
  EXPECT_TRUE(prefs().setString(statePrefix + oldKey, QStringLiteral(R"({"movies":{}})")));
  EXPECT_TRUE(prefs().setString(PreferenceKeys::catalogAccountKey, oldKey));

  // Without migration the account stays direct.
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(legacy)), SavedAccess::allowed);
  EXPECT_EQ(backendServer_.requestCount(), 0u);

  // The last option asks for the migration. It costs one provider lookup, which the next line
  // counts.
  EXPECT_EQ(waitForTask(checker->checkAccountAccess(legacy, {{}, false, true})), SavedAccess::allowed);
  EXPECT_EQ(backendServer_.requestCount(), 1u);
  // The expected key is worked out from a copy that differs only in its code.
  AccountRecord migrated = legacy;
  migrated.providerCode = QStringLiteral("ACME");
  const QString newKey = accountKey(migrated);
  // The catalog now belongs to the new key, and the content state has been copied to it.
  EXPECT_EQ(prefs().getString(PreferenceKeys::catalogAccountKey), newKey);
  EXPECT_EQ(prefs().getString(statePrefix + newKey), QStringLiteral(R"({"movies":{}})"));
  EXPECT_TRUE(prefs().contains(statePrefix + oldKey));  // the old key keeps its copy
  EXPECT_EQ(accountKey(*store.loadCurrentAccount()), newKey);
}

}  // namespace
}  // namespace torvane

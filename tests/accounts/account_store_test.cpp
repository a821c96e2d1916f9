/*
 * Checks how the account store writes logins to the preferences and reads them back, including
 * values that are damaged, unprotected or locked under another key. Most tests build a login with
 * loginFor, wait for saveLoginResult and then inspect the current account, the saved-users list or
 * the catalogue key. The playlist tests plant texts under savedPlaylistUsers instead, and check
 * how the store reads, replaces and refreshes them. Saving and clearing are tasks, so a test has
 * to wait for them before it reads the final state; a few deliberately look earlier or start two
 * together.
 */
#include <gtest/gtest.h>

#include "accounts/account_keys.h"
#include "accounts/account_store.h"
#include "accounts/playback_block_state.h"
#include "accounts/saved_playlist_entry.h"
#include "accounts/server_address.h"
#include "accounts/stored_secret.h"
#include "accounts_test_support.h"
#include "support/await.h"

namespace torvane {
namespace {

using test::waitForTask;

// Builds a successful login without any network. The account and the user info get the same name
// and password, so a test need not care which of them the store reads. The normalised address is
// dereferenced unchecked, so the server text must be one that normalizeServerUrl accepts.
AccountLoginResult loginFor(const QString& server, const QString& user,
                            const QString& password = QStringLiteral("pw")) {
  AccountRecord account = test::directAccount(server, user, password);
  UserInfoResponse info;
  info.userInfo.username = user;
  info.userInfo.password = password;
  info.userInfo.auth = QStringLiteral("1");
  return AccountLoginResult::succeeded(*account.dnsUrl, playerApiUrl(server), account, info);
}

// Reads the stored text directly instead of asking the store, so order and count are those really
// written. A missing key or a value that is no array gives an empty list.
QStringList savedUserNames(PreferencesStore& prefs) {
  QStringList names;
  const auto saved = parseJson(prefs.getString(PreferenceKeys::savedUsers).value_or(QString()));
  if (saved && saved->is_array()) {
    for (const Json& item : *saved) names << toQString(item["userName"].get<std::string>());
  }
  return names;
}

class AccountStoreTest : public test::AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    store_.emplace(services());
  }
  // Optional because the store needs the services, which exist only once the base SetUp has run.
  std::optional<AccountStore> store_;
};

TEST_F(AccountStoreTest, MalformedStoredValuesReadAsNone) {
  // An empty text, JSON of the wrong kind (array, string, null) and text that does not parse must
  // all read as no value instead of throwing.
  for (const QString& text : {QString(), QStringLiteral("[1,2]"), QStringLiteral("{not json"),
                              QStringLiteral("\"x\""), QStringLiteral("null")}) {
    EXPECT_TRUE(prefs().setString(PreferenceKeys::currentUser, text));
    EXPECT_TRUE(prefs().setString(PreferenceKeys::userData, text));
    EXPECT_FALSE(store_->loadCurrentAccount()) << text.toStdString();
    EXPECT_FALSE(store_->loadUserInfo()) << text.toStdString();
  }
  EXPECT_TRUE(prefs().setBool(PreferenceKeys::currentUser, true));  // another type altogether
  EXPECT_FALSE(store_->loadCurrentAccount());
  // Neither address key has been written so far, so these two lines cover the absent key.
  EXPECT_FALSE(store_->loadActiveHost());
  EXPECT_FALSE(store_->loadPlayerApiUrl());
  EXPECT_TRUE(prefs().setString(PreferenceKeys::activeHost, QStringLiteral("ftp://x")));
  // A stored address with an unsupported scheme gives an empty string, not none: the comparison
  // holds only when the optional has a value. Callers can thus tell it from an absent key.
  EXPECT_EQ(store_->loadActiveHost(), QString());
  EXPECT_TRUE(prefs().setString(PreferenceKeys::playerApiUrl, QStringLiteral("Host:1/player_api.php")));
  // The address is normalised on reading: the scheme is added and the host put in lower case,
  // while port and path are kept.
  EXPECT_EQ(store_->loadPlayerApiUrl(), QStringLiteral("http://host:1/player_api.php"));
  EXPECT_FALSE(store_->isInitialDataLoaded());
  store_->markInitialDataLoaded();
  EXPECT_TRUE(store_->isInitialDataLoaded());
}

TEST_F(AccountStoreTest, SavedUsersKeepOneItemPerAccountLatestLast) {
  waitForTask(store_->saveLoginResult(loginFor(QStringLiteral("http://a"), QStringLiteral("alice"))));
  waitForTask(store_->saveLoginResult(loginFor(QStringLiteral("http://b"), QStringLiteral("bob"))));
  EXPECT_EQ(savedUserNames(prefs()), (QStringList{QStringLiteral("alice"), QStringLiteral("bob")}));
  // Saving alice again drops her older item and appends a new one, so [alice, bob] becomes [bob,
  // alice] and the last item is the latest login.
  waitForTask(store_->saveLoginResult(loginFor(QStringLiteral("http://a"), QStringLiteral("alice"))));
  EXPECT_EQ(savedUserNames(prefs()), (QStringList{QStringLiteral("bob"), QStringLiteral("alice")}));
  EXPECT_EQ(store_->loadCurrentAccount()->userName, QStringLiteral("alice"));

  // A failure, or a success without its parts, saves nothing.
  waitForTask(store_->saveLoginResult(AccountLoginResult::failure(true)));
  AccountLoginResult partial = loginFor(QStringLiteral("http://c"), QStringLiteral("carol"));
  partial.userInfo.reset();
  waitForTask(store_->saveLoginResult(partial));
  // Still bob and alice; saving the partial result would have made three.
  EXPECT_EQ(savedUserNames(prefs()).size(), 2);
}

TEST_F(AccountStoreTest, CatalogueKeyGoesToTheAccountSignedInBefore) {
  // No account before: no key.
  waitForTask(store_->saveLoginResult(loginFor(QStringLiteral("http://a"), QStringLiteral("alice"))));
  EXPECT_FALSE(prefs().contains(PreferenceKeys::catalogAccountKey));

  // An older device: a session but no key. Two saves at once run one after the other, and the
  // second sees the first's key.
  auto first = store_->saveLoginResult(loginFor(QStringLiteral("http://b"), QStringLiteral("bob")));
  // Started before the first is awaited, so the two saves would overlap if the store did not queue
  // them.
  auto second = store_->saveLoginResult(loginFor(QStringLiteral("http://c"), QStringLiteral("carol")));
  waitForTask(std::move(first));
  waitForTask(std::move(second));
  // Bob's save finds alice's session and no key, and stores hers. Carol's save finds a key already
  // there and leaves it, although bob was signed in just before. The expected key is built with
  // another password than the login used, so the password is no part of it.
  EXPECT_EQ(prefs().getString(PreferenceKeys::catalogAccountKey),
            accountKey(test::directAccount(QStringLiteral("http://a"), QStringLiteral("alice"))));
  EXPECT_EQ(store_->loadCurrentAccount()->userName, QStringLiteral("carol"));
}

TEST_F(AccountStoreTest, StillWantedTestStopsTheSave) {
  // The login itself succeeded; the predicate's false alone keeps it from becoming the current
  // account.
  waitForTask(store_->saveLoginResult(loginFor(QStringLiteral("http://a"), QStringLiteral("alice")),
                                      [] { return false; }));
  EXPECT_FALSE(store_->loadCurrentAccount());
}

TEST_F(AccountStoreTest, PlainStoredPasswordsAreReadAndRewrittenProtected) {
  Json legacy = test::directAccount(QStringLiteral("http://old"), QStringLiteral("olga")).toJson(secrets());
  // Overwrites whatever toJson made of the password, to get an entry that holds it as plain text.
  legacy["password"] = "olga-plain";
  EXPECT_TRUE(prefs().setString(PreferenceKeys::currentUser, dumpJson(legacy)));
  EXPECT_TRUE(prefs().setString(PreferenceKeys::savedUsers, dumpJson(Json::array({legacy}))));
  // Text that is not a protected blob is taken as the password itself.
  EXPECT_EQ(store_->loadCurrentAccount()->password, QStringLiteral("olga-plain"));

  // Saving alice rewrites the whole list, which is the moment olga's entry gets its protected
  // password. Alice is appended, so olga stays at index 0.
  waitForTask(store_->saveLoginResult(loginFor(QStringLiteral("http://a"), QStringLiteral("alice"))));
  const auto saved = parseJson(*prefs().getString(PreferenceKeys::savedUsers));
  ASSERT_EQ(saved->size(), 2u);
  const QString kept = toQString((*saved)[0]["password"].get<std::string>());
  EXPECT_TRUE(isProtectedSecret(secrets(), kept));
  EXPECT_EQ(revealStoredSecret(secrets(), kept), QStringLiteral("olga-plain"));
  // Searches the whole stored text, so a plain copy left in another field would fail too.
  EXPECT_FALSE(prefs().getString(PreferenceKeys::savedUsers)->contains(QStringLiteral("olga-plain")));
}

TEST_F(AccountStoreTest, PasswordsWhoseKeyIsNotToBeHadStayAsTheyAre) {
  // Protected with a key this run cannot get (a locked keyring, another machine's key file).
  const SecretProtector elsewhere(dir_.filePath(QStringLiteral("other.key")));
  // The blob has the protected form, but its key lies in a separate key file that the store's own
  // protector does not use.
  const QString blob = *elsewhere.protect(QStringLiteral("olga-secret"));
  // Guards the setup: if both protectors shared a key, the rest would prove nothing.
  ASSERT_FALSE(secrets().unprotect(blob));
  Json olga = test::directAccount(QStringLiteral("http://old"), QStringLiteral("olga")).toJson(secrets());
  olga["password"] = toStdString(blob);
  EXPECT_TRUE(prefs().setString(PreferenceKeys::savedUsers, dumpJson(Json::array({olga}))));

  waitForTask(store_->saveLoginResult(loginFor(QStringLiteral("http://a"), QStringLiteral("alice"))));
  const auto saved = parseJson(*prefs().getString(PreferenceKeys::savedUsers));
  ASSERT_EQ(saved->size(), 2u);
  // A blob that cannot be opened must be told apart from plain text. Protecting it again would
  // make a later read yield the inner blob instead of the password.
  EXPECT_EQ(toQString((*saved)[0]["password"].get<std::string>()), blob) << "never wrapped in a second blob";
  EXPECT_EQ(elsewhere.unprotect(blob), QStringLiteral("olga-secret"));
}

TEST_F(AccountStoreTest, ClearCurrentSessionRemovesTheSignInKeysAtOnce) {
  waitForTask(store_->saveLoginResult(loginFor(QStringLiteral("http://a"), QStringLiteral("alice"))));
  // Makes sure the login filled the block state; otherwise the check after clearing would pass
  // without anything having been cleared.
  ASSERT_FALSE(blockState().value().accountKey.isEmpty());
  auto clearing = store_->clearCurrentSession();
  EXPECT_EQ(blockState().value(), AccountPlaybackState{});  // before any wait
  waitForTask(std::move(clearing));
  for (const QString& key : {PreferenceKeys::currentUser, PreferenceKeys::userData,
                             PreferenceKeys::activeHost, PreferenceKeys::playerApiUrl}) {
    EXPECT_FALSE(prefs().contains(key)) << key.toStdString();
  }
  // Clearing ends the session only; the list of saved accounts survives it.
  EXPECT_TRUE(prefs().contains(PreferenceKeys::savedUsers));
}

TEST_F(AccountStoreTest, SavedPlaylistTextsReadTheSameInBothStoredForms) {
  const QStringList texts = {QStringLiteral(R"({"portalCode":"A","username":"u"})"),
                             QStringLiteral("not json"), QStringLiteral("[1]")};
  EXPECT_TRUE(prefs().setStringList(PreferenceKeys::savedPlaylistUsers, texts));
  EXPECT_EQ(store_->readSavedPlaylistTexts(), texts);
  // The texts come back unfiltered, but the maps keep just those that parse to a JSON object: one
  // of the three here.
  EXPECT_EQ(store_->readSavedPlaylistMaps(), (QList<Json>{Json{{"portalCode", "A"}, {"username", "u"}}}));

  // The second stored form is a single string holding a JSON array, whose items are the entry
  // texts encoded once more as JSON strings.
  Json array = Json::array();
  for (const QString& text : texts) array.push_back(toStdString(text));
  EXPECT_TRUE(prefs().setString(PreferenceKeys::savedPlaylistUsers, dumpJson(array)));
  EXPECT_EQ(store_->readSavedPlaylistTexts(), texts);
  EXPECT_EQ(store_->readSavedPlaylistMaps().size(), 1);

  // A blank text, an object and broken JSON are none of them an array, so each reads as an empty
  // list.
  for (const QString& junk : {QStringLiteral("  "), QStringLiteral("{\"a\":1}"), QStringLiteral("[broken")}) {
    EXPECT_TRUE(prefs().setString(PreferenceKeys::savedPlaylistUsers, junk));
    EXPECT_TRUE(store_->readSavedPlaylistTexts().isEmpty()) << junk.toStdString();
    EXPECT_TRUE(store_->readSavedPlaylistMaps().isEmpty()) << junk.toStdString();
  }
}

TEST_F(AccountStoreTest, SavePlaylistEntryReplacesTheFirstMatchInPlace) {
  const auto entryText = [](const char* code, const char* user, const char* name) {
    return dumpJson(
        Json{{"portalCode", code}, {"username", user}, {"playlistName", name}, {"password", "plain"}});
  };
  // The second and fifth entries both mean jane at ACME once trimmed, one with blanks in the code
  // and the other in the name. Between them stand a text that is not JSON and one that is JSON but
  // no object.
  EXPECT_TRUE(prefs().setStringList(
      PreferenceKeys::savedPlaylistUsers,
      {entryText("OTHER", "x", "first"), entryText(" ACME ", "jane", "old-1"), QStringLiteral("{bad"),
       QStringLiteral("42"), entryText("ACME", " jane ", "old-2")}));
  store_->savePlaylistEntry(
      {QStringLiteral(" New "), QStringLiteral(" jane "), QStringLiteral(" pw "), QStringLiteral(" ACME "),
       QStringLiteral("Host:8080/"), QStringLiteral("m3u_plus"), QStringLiteral("Acme"),
       Json{{"Colors", {{"Theme", "#010203"}}}, {"logo", "http://logo"}}, QStringLiteral("1893456000")});

  const QStringList texts = store_->readSavedPlaylistTexts();
  // Five texts become three. The first match is replaced where it stood, the second match is
  // dropped as a duplicate, and 42 is dropped because it is no object.
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(texts[2], QStringLiteral("{bad"));  // not JSON: kept unchanged, in its place
  const QList<Json> maps = store_->readSavedPlaylistMaps();
  ASSERT_EQ(maps.size(), 2);
  EXPECT_EQ(maps[0]["playlistName"], "first");
  EXPECT_TRUE(isProtectedSecret(secrets(),
                                toQString(maps[0]["password"].get<std::string>())));  // rewritten protected
  // Index 1, not 2, because the unparsable text has no map. The values show that blanks were
  // trimmed and the host normalised before storing.
  const SavedPlaylistEntry entry = SavedPlaylistEntry::fromJson(maps[1], secrets());
  EXPECT_EQ(entry.playlistName, QStringLiteral("New"));
  EXPECT_EQ(entry.password, QStringLiteral("pw"));
  EXPECT_EQ(entry.activeHost, QStringLiteral("http://host:8080"));
  EXPECT_EQ(entry.serverIcon, QStringLiteral("http://logo"));
  EXPECT_EQ(entry.themeColorHex, QStringLiteral("#010203"));
  EXPECT_EQ(entry.accountType, AccountType::providerCode);
  // The selection key joins the trimmed code, the trimmed name and the normalised host, so it
  // matches the entry as stored.
  EXPECT_EQ(prefs().getString(PreferenceKeys::selectedUserKey), QStringLiteral("ACME|jane|http://host:8080"));
}

TEST_F(AccountStoreTest, RewriteSavedPlaylistsRefreshesTheMatchingEntry) {
  EXPECT_TRUE(prefs().setStringList(
      PreferenceKeys::savedPlaylistUsers,
      {dumpJson(Json{{"portalCode", "ACME"}, {"username", "jane"}, {"playlistName", "old"}}),
       dumpJson(Json{{"portalCode", "OTHER"}, {"username", "jane"}})}));
  AccountLoginResult result = loginFor(QStringLiteral("http://h2"), QStringLiteral("jane"));
  // Replaces the server address that directAccount puts here. Code and name now match the first
  // entry; the second shares only the name and must stay as it is.
  result.account->providerCode = QStringLiteral("ACME");
  // The icon is under Icon here and under logo in the test above; both end up in serverIcon. The
  // theme colour is taken from Theme, not Dark.
  result.account->serverDetails =
      Json{{"Colors", {{"Theme", "#0a0b0c"}, {"Dark", "#000000"}}}, {"Icon", "http://i"}};
  result.userInfo->userInfo.expDate = QStringLiteral("1893456000");
  store_->rewriteSavedPlaylists(result, QStringLiteral("ACME"));

  const QList<Json> maps = store_->readSavedPlaylistMaps();
  ASSERT_EQ(maps.size(), 2);
  const SavedPlaylistEntry entry = SavedPlaylistEntry::fromJson(maps[0], secrets());
  EXPECT_EQ(entry.activeHost, QStringLiteral("http://h2"));
  // The name comes from the account, where directAccount set it, and replaces the stored "old".
  EXPECT_EQ(entry.playlistName, QStringLiteral("Living room"));
  EXPECT_EQ(entry.password, QStringLiteral("pw"));
  EXPECT_EQ(entry.serverIcon, QStringLiteral("http://i"));
  EXPECT_EQ(entry.themeColorHex, QStringLiteral("#0a0b0c"));
  EXPECT_EQ(entry.expireDate, QStringLiteral("1893456000"));
  EXPECT_EQ(entry.accountType, AccountType::providerCode);
  EXPECT_EQ(maps[1]["portalCode"], "OTHER");
  // The key ends in the host, so it has to be written with the new one.
  EXPECT_EQ(prefs().getString(PreferenceKeys::selectedUserKey), QStringLiteral("ACME|jane|http://h2"));
}

}  // namespace
}  // namespace torvane

/*
 * Checks how account data is keyed, stored and read back, without a server. The key tests compare
 * against hashes worked out directly with Qt. The record tests feed loosely typed JSON to the
 * readers, then write the records and read them again through one shared secret protector. The
 * later tests cover colour choice, the normalising of session maps and the user info that decides
 * whether an account is blocked or active, including the two readers of a login answer, which must
 * agree. Several rules differ on purpose between similar types, such as which of them trims its
 * text.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "accounts/account_keys.h"
#include "accounts/account_record.h"
#include "accounts/provider_branding.h"
#include "accounts/saved_playlist_entry.h"
#include "accounts/session_maps.h"
#include "accounts/stored_secret.h"
#include "accounts/user_info.h"
#include "platform/secret_protector.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

// Hashes the UTF-8 bytes and returns lower-case hex. Expected keys are written as readable text
// and hashed here, so a change in how a key's text is put together shows up as a mismatch.
QString referenceSha256(const QString& text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Returns the keys in the order the object yields them. Tests compare the whole vector, so the
// order of the stored fields is checked along with their names.
std::vector<std::string> keysOf(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

// The protector of the record tests that have no fixture.
const SecretProtector& secrets() {
  // The directory is built before the protector and so destroyed after it, which keeps the key
  // file's place available for as long as the protector exists. All calls share one protector, so
  // a value written with it can be read back.
  static test::TempDir dir;
  static const SecretProtector protector(dir.filePath(QStringLiteral("secret.key")));
  return protector;
}

TEST(AccountKeys, AccountKeyMatchesIndependentSha256) {
  AccountRecord provider;
  provider.providerCode = QStringLiteral("  AcMe42 ");
  provider.userName = QStringLiteral(" Jane ");
  // Blanks around the code and user are trimmed but letter case is kept: "  AcMe42 " and " Jane "
  // give "provider:AcMe42|Jane".
  EXPECT_EQ(accountKey(provider), referenceSha256(QStringLiteral("provider:AcMe42|Jane")));
  EXPECT_EQ(accountKey(provider).size(), 64);

  // A code that holds "." or ":" is an address: normalised and keyed as direct.
  AccountRecord addressCode;
  addressCode.providerCode = QStringLiteral("Host.Example:8080/player_api.php");
  addressCode.userName = QStringLiteral("jane");
  // Normalising adds the http scheme, puts the host in lower case, keeps the port and drops the
  // path.
  EXPECT_EQ(accountKey(addressCode), referenceSha256(QStringLiteral("direct:http://host.example:8080|jane")));

  // Without a code the dnsUrl is the address; the host it signs in on does not matter for a code.
  AccountRecord direct;
  direct.dnsUrl = QStringLiteral("https://tv.example");
  direct.userName = QStringLiteral("jane");
  EXPECT_EQ(accountKey(direct), referenceSha256(QStringLiteral("direct:https://tv.example|jane")));
  AccountRecord empty;
  // An empty record still gets a key, the hash of "direct:|", so having a key doesn't prove that
  // the account is usable.
  EXPECT_EQ(accountKey(empty), referenceSha256(QStringLiteral("direct:|")));

  AccountRecord unicode;
  unicode.providerCode = QStringLiteral("kod");
  unicode.userName = QStringLiteral("Ünïcødé");
  // The hash is taken over UTF-8, so letters outside ASCII must not be lost or folded.
  EXPECT_EQ(accountKey(unicode), referenceSha256(QStringLiteral("provider:kod|Ünïcødé")));
  EXPECT_EQ(playbackBlockedKey(QStringLiteral("abc")), QStringLiteral("account_playback_blocked_abc"));
}

TEST(AccountKeys, ServerUserKeyMatchesIndependentSha256) {
  // This key is only the first 24 of the 64 hex digits.
  const auto expected = [](const char* text) { return referenceSha256(QString::fromUtf8(text)).left(24); };
  // Port 80 is the http default and is dropped with the path. The user is put in lower case here,
  // unlike in accountKey, so " JANE " and "jane" share a key.
  EXPECT_EQ(serverUserKey(QStringLiteral("Host.Example:80/panel/"), QStringLiteral(" JANE ")),
            expected("http://host.example|jane"));
  // A port that is not the scheme's default stays part of the key; the path and query do not.
  EXPECT_EQ(serverUserKey(QStringLiteral("https://Host.Example:8443/x?y"), QStringLiteral("jane")),
            expected("https://host.example:8443|jane"));
  // For https the default port is 443, so it is dropped.
  EXPECT_EQ(serverUserKey(QStringLiteral("https://host.example:443"), QStringLiteral("jane")),
            expected("https://host.example|jane"));
  // An IPv6 host keeps its brackets, which separate the address from the port.
  EXPECT_EQ(serverUserKey(QStringLiteral("http://[::1]:9000"), QStringLiteral("u")),
            expected("http://[::1]:9000|u"));
  // A missing server or a blank user gives an empty key and not a hash of empty parts, so callers
  // can test for it.
  EXPECT_EQ(serverUserKey(QString(), QStringLiteral("u")), QString());
  EXPECT_EQ(serverUserKey(QStringLiteral("host"), QStringLiteral("  ")), QString());
  EXPECT_EQ(serverUserKey(QStringLiteral("host"), QStringLiteral("u")).size(), 24);
}

TEST(AccountKeys, LooksLikeServerAddress) {
  // A dot, a colon or a slash is enough by itself to make the text an address.
  for (const char* yes : {"a://b", "host.tv", "host:80", "a/b"})
    EXPECT_TRUE(looksLikeServerAddress(QString::fromUtf8(yes))) << yes;
  // Dashes and underscores are allowed in a code and do not turn it into an address.
  for (const char* no : {"", "ACME42", "code-with_dash"})
    EXPECT_FALSE(looksLikeServerAddress(QString::fromUtf8(no))) << no;
}

TEST(AccountRecordJson, EmptyMapReadsAsDefaults) {
  const AccountRecord record = AccountRecord::fromJson(Json::object(), secrets());
  // Reading an empty map must equal a default record, so a missing field needs no special
  // handling.
  EXPECT_EQ(record, AccountRecord{});
  EXPECT_EQ(record.streamType, QStringLiteral("m3u_plus"));
  EXPECT_FALSE(record.serverDetails || record.dnsUrl || record.providerCode || record.accountType);
  EXPECT_FALSE(record.selected);
}

TEST(AccountRecordJson, LenientReadTrimsAndCoerces) {
  // Nearly every field has an unexpected type or stray blanks, and none of them may make the read
  // fail. The expiry comes under "expireDate" here, while records are written with "expiration";
  // both names are read.
  const Json map = {{"name", " List "},
                    {"userName", 1234},
                    {"password", " plain-pass "},
                    {"serverName", nullptr},
                    {"serverDetails", "not a map"},
                    {"dnsUrl", "Host:8080/live"},
                    {"selected", "true"},
                    {"providerCode", " code "},
                    {"accountType", "other"},
                    {"streamType", nullptr},
                    {"expireDate", 1735689600}};
  const AccountRecord record = AccountRecord::fromJson(map, secrets());
  EXPECT_EQ(record.name, QStringLiteral("List"));
  EXPECT_EQ(record.userName, QStringLiteral("1234"));
  EXPECT_EQ(record.password, QStringLiteral("plain-pass"));  // a plain stored password still reads
  EXPECT_EQ(record.serverName, QString());
  // Details that are no map are dropped, not kept as text.
  EXPECT_FALSE(record.serverDetails);
  EXPECT_EQ(record.dnsUrl, QStringLiteral("http://host:8080"));
  EXPECT_FALSE(record.selected);  // only the boolean true selects
  EXPECT_EQ(record.providerCode, QStringLiteral("code"));
  // An unknown type name reads as no type, which leaves the type to be worked out from the code
  // and address.
  EXPECT_FALSE(record.accountType);
  EXPECT_EQ(record.streamType, QStringLiteral("m3u_plus"));
  EXPECT_EQ(record.expiration, QStringLiteral("1735689600"));
}

TEST(AccountRecordJson, StoredFormProtectsSecretsAndRoundTrips) {
  AccountRecord record;
  record.name = QStringLiteral("List");
  record.userName = QStringLiteral("jane");
  // The password mixes query characters, a percent sequence and a letter outside ASCII, so that
  // protecting it and reading it back must keep every byte.
  record.password = QStringLiteral("p+a%2Bss&w=rd é");
  // The details hold a second secret, adminPassword, nested one level down. It has to be protected
  // as well as the account's own password.
  record.serverDetails = Json{{"Colors", {{"Theme", "0XFF3008"}, {"Dark", "#2a0402"}}},
                              {"Icon", "http://logo"},
                              {"Information", {{"adminUser", "root"}, {"adminPassword", "admin-secret"}}}};
  record.providerCode = QStringLiteral("ACME");
  record.selected = true;

  const Json stored = record.toJson(secrets());
  // The last three keys have no field in the record; they are copied out of the details when it is
  // written.
  EXPECT_EQ(keysOf(stored),
            (std::vector<std::string>{"name", "userName", "password", "serverName", "serverDetails", "dnsUrl",
                                      "selected", "providerCode", "accountType", "streamType", "expiration",
                                      "serverIcon", "themeColorHex", "darkColorHex"}));
  const QString storedPassword = toQString(stored["password"].get<std::string>());
  EXPECT_NE(storedPassword, record.password);
  EXPECT_TRUE(isProtectedSecret(secrets(), storedPassword));
  // The whole output is searched, so the nested secret must not show up under another key either.
  EXPECT_FALSE(stored.dump().find("admin-secret") != std::string::npos);
  EXPECT_EQ(stored["dnsUrl"], nullptr);
  EXPECT_EQ(stored["accountType"], "providerCode");
  EXPECT_EQ(stored["serverIcon"], "http://logo");
  EXPECT_EQ(stored["themeColorHex"], "0XFF3008");
  EXPECT_EQ(stored["darkColorHex"], "#2a0402");

  AccountRecord back = AccountRecord::fromJson(stored, secrets());
  EXPECT_EQ(back.accountType, AccountType::providerCode);  // the effective type is written
  // The original had no type, so the written one is cleared before comparing. The equality then
  // also shows that both secrets came back in plain form.
  back.accountType.reset();
  EXPECT_EQ(back, record);
}

TEST(AccountRecordJson, EffectiveType) {
  AccountRecord record;
  record.providerCode = QStringLiteral("ACME");
  // The steps below take away one source at a time. A plain code means a provider account, and a
  // code that is an address means a direct one.
  EXPECT_EQ(record.effectiveType(), AccountType::providerCode);
  record.providerCode = QStringLiteral("http://host");
  EXPECT_EQ(record.effectiveType(), AccountType::directUrl);
  record.providerCode.reset();
  record.dnsUrl = QStringLiteral("http://host");
  // With no code, an address in dnsUrl is enough to make the account direct.
  EXPECT_EQ(record.effectiveType(), AccountType::directUrl);
  record.dnsUrl.reset();
  // With neither a code nor an address the type falls back to providerCode.
  EXPECT_EQ(record.effectiveType(), AccountType::providerCode);
  record.accountType = AccountType::directUrl;
  // A type that has been set is used as it is, here in place of that fallback.
  EXPECT_EQ(record.effectiveType(), AccountType::directUrl);
}

TEST(SavedPlaylistEntryJson, KeepsBlanksBrandsDirectEntriesAndRoundTrips) {
  // The entry has blanks around its texts, a plain password, an address as its code, a colour that
  // should lose, and details that are no map.
  const Json stored = {{"playlistName", " Den "},    {"username", " jane "},
                       {"password", "plain"},        {"portalCode", "http://host"},
                       {"themeColorHex", "#123456"}, {"serverDetails", "junk"}};
  const SavedPlaylistEntry entry = SavedPlaylistEntry::fromJson(stored, secrets());
  // Unlike AccountRecord, this type keeps the blanks.
  EXPECT_EQ(entry.playlistName, QStringLiteral(" Den "));
  EXPECT_EQ(entry.username, QStringLiteral(" jane "));
  EXPECT_EQ(entry.password, QStringLiteral("plain"));
  EXPECT_TRUE(entry.isDirect());
  // The direct-account colour in the details wins over the stored text.
  EXPECT_EQ(entry.themeColorHex, QStringLiteral("#FF3008"));
  EXPECT_EQ(entry.darkColorHex, QStringLiteral("#2A0402"));

  const Json json = entry.toJson(secrets());
  // Optional values are written too, so the set and order of keys is the same for an entry that
  // was read from only six of them.
  EXPECT_EQ(keysOf(json),
            (std::vector<std::string>{"playlistName", "username", "password", "portalCode", "accountType",
                                      "activeHost", "streamType", "serverName", "serverIcon", "themeColorHex",
                                      "darkColorHex", "expireDate", "serverDetails"}));
  EXPECT_EQ(json["accountType"], "directUrl");
  EXPECT_TRUE(isProtectedSecret(secrets(), toQString(json["password"].get<std::string>())));
  SavedPlaylistEntry back = SavedPlaylistEntry::fromJson(json, secrets());
  EXPECT_EQ(back.accountType, AccountType::directUrl);  // the stored form always names the type
  // The entry that was read had no type, so the written one is cleared to make the two comparable.
  back.accountType.reset();
  EXPECT_EQ(back, entry);

  // A provider entry keeps its stored colour when the details have none.
  const SavedPlaylistEntry provider = SavedPlaylistEntry::fromJson(
      {{"portalCode", "ACME"}, {"themeColorHex", "#123456"}, {"darkColorHex", "red"}}, secrets());
  // "ACME" is no address, so this entry does not get the direct-account colours.
  EXPECT_FALSE(provider.isDirect());
  EXPECT_EQ(provider.themeColorHex, QStringLiteral("#123456"));
  // "red" is no hex colour, and a stored text that fails the check is dropped, not kept.
  EXPECT_EQ(provider.darkColorHex, QString());
}

TEST(ProviderColors, CandidatesInOrder) {
  // Blanks around a colour are trimmed, but its letter case is kept.
  EXPECT_EQ(providerThemeColorHex({{"Colors", {{"Theme", " #FF3008 "}}}}), QStringLiteral("#FF3008"));
  // The keys are accepted in lower case, and a colour may also be "0X" followed by eight digits.
  EXPECT_EQ(providerThemeColorHex({{"colors", {{"theme", "0XaBcDeF12"}}}}), QStringLiteral("0XaBcDeF12"));
  // A non-colour in Colors falls through to the flat keys, then the fallback.
  EXPECT_EQ(providerThemeColorHex({{"Colors", {{"Theme", "blue"}}}, {"primary_color", "#00ff00"}}),
            QStringLiteral("#00ff00"));
  // A number is no colour even under a known key, so darkColor is passed over and background_color
  // is used.
  EXPECT_EQ(providerDarkColorHex({{"background_color", "#111111"}, {"darkColor", 123456}}),
            QStringLiteral("#111111"));
  // The fallback is used when the details hold nothing, but it has to be a colour itself: "nope"
  // on the next line gives an empty text.
  EXPECT_EQ(providerDarkColorHex(Json::object(), QStringLiteral("#abcdef")), QStringLiteral("#abcdef"));
  EXPECT_EQ(providerDarkColorHex(Json::object(), QStringLiteral("nope")), QString());
  // A plain text under "Colors" is not searched for a theme, although it is a colour.
  EXPECT_EQ(providerThemeColorHex({{"Colors", "#ffffff"}}), QString());
  EXPECT_EQ(providerThemeColorHex({{"themeColor", "#12345"}}), QString());  // 5 digits
}

TEST(SessionMaps, NormalizeDetailsAndUserInfo) {
  // The keys come in mixed spellings, and "Colors" is null while "colors" holds a value.
  const Json details = {{"hosts", {{"a", "http://h1"}, {"b", 8080}, {"c", nullptr}}},
                        {"Colors", nullptr},
                        {"colors", "#fff"},
                        {"offers", {{"x", "one"}, {"y", 2}}}};
  const Json normalized = normalizeServerDetails(details);
  // Values become text, and a null becomes the word "null" instead of being left out.
  const Json hosts = {{"a", "http://h1"}, {"b", "8080"}, {"c", "null"}};
  EXPECT_EQ(normalized["Hosts"], hosts);
  EXPECT_EQ(normalized["hosts"], hosts);
  // The null spelling gives way to the other one, and a bare text is wrapped in a map under
  // "default". Both spellings then hold the same value, so readers may use either.
  EXPECT_EQ(normalized["Colors"], (Json{{"default", "#fff"}}));
  EXPECT_EQ(normalized["colors"], normalized["Colors"]);
  // For offers only the values are kept, as a list of texts, and the labels are lost.
  EXPECT_EQ(normalized["Offers"], (Json{"one", "2"}));
  EXPECT_EQ(normalized["offers"], normalized["Offers"]);

  // A blank text counts as an empty map. A list made from one text keeps its blanks, and a number
  // makes no list at all.
  EXPECT_EQ(toStringMap(Json("  ")), Json::object());
  EXPECT_EQ(toStringList(Json(" x ")), QStringList{QStringLiteral(" x ")});
  EXPECT_EQ(toStringList(Json(5)), QStringList());

  const Json session =
      normalizeSessionMap({{"user_info", {{"allowed_output_formats", "m3u8"}}}, {"other", 1}});
  EXPECT_EQ(session["user_info"]["allowed_output_formats"], (Json{"m3u8"}));
  // A missing format list is filled in as an empty array, so readers find the key there.
  EXPECT_EQ(normalizeUserInfoMap(Json::object())["allowed_output_formats"], Json::array());
  EXPECT_EQ(toTrimmedString(Json(nullptr)), QString());
  EXPECT_EQ(toTrimmedString(Json(" 1.5 ")), QStringLiteral("1.5"));
  EXPECT_EQ(toTrimmedString(Json(42)), QStringLiteral("42"));
}

TEST(UserInfoRecord, TextFormsAndAllowedFormats) {
  // The values arrive as text, numbers, booleans or null, and all are held as text.
  const UserInfo info = UserInfo::fromJson({{"username", "jane"},
                                            {"auth", 1},
                                            {"is_trial", true},
                                            {"exp_date", 1735689600.0},
                                            {"status", nullptr},
                                            {"allowed_output_formats", "m3u8, ts ,"}});
  EXPECT_EQ(info.auth, QStringLiteral("1"));
  EXPECT_EQ(info.isTrial, QStringLiteral("true"));
  // A whole number given as a float loses its ".0", so the text can still be read as seconds.
  EXPECT_EQ(info.expDate, QStringLiteral("1735689600"));
  EXPECT_EQ(info.status, QString());
  // A text is split at the commas, its parts are trimmed, and the empty part after the last comma
  // is dropped.
  EXPECT_EQ(info.allowedOutputFormats, (QStringList{QStringLiteral("m3u8"), QStringLiteral("ts")}));
  EXPECT_EQ(UserInfo::fromJson(info.toJson()), info);
  // A user_info that is no object reads as a default record and does not make the whole answer
  // fail.
  EXPECT_EQ(UserInfoResponse::fromJson({{"user_info", "x"}}).userInfo, UserInfo{});

  // The inputs here are JSON strings whose text is parsed once more. For example, the text
  // {"a":"ts"} gives the list "ts", while the text 5 parses to a bare number and gives nothing.
  const auto formats = [](const Json& value) { return parseAllowedOutputFormats(value); };
  EXPECT_EQ(formats(Json("5")), QStringList());
  EXPECT_EQ(formats(Json(R"(["m3u8", null])")),
            (QStringList{QStringLiteral("m3u8"), QStringLiteral("null")}));
  EXPECT_EQ(formats(Json(R"({"a":"ts"})")), QStringList{QStringLiteral("ts")});
  EXPECT_EQ(formats(Json(R"(" rtmp ")")), QStringList{QStringLiteral("rtmp")});
  EXPECT_EQ(formats(Json(3)), QStringList());
}

// The sign-in reads the answer in one pass; it must read what the tree reader reads from it.
TEST(UserInfoRecord, AnswerReadInOnePassAsFromTheTree) {
  // The answers cover nested extra data, repeated members, a record of the wrong type, formats
  // given as JSON inside a text, a missing record and a leading byte order mark.
  const char* answers[] = {
      R"({"user_info":{"username":"jane","auth":1,"status":"Active","exp_date":1735689600.0,"is_trial":true,)"
      R"("password":null,"allowed_output_formats":["m3u8","ts"],"extra":{"deep":[1,2]}},"server_info":{"port":"80"}})",
      // A member given twice counts with its last value; a later record replaces an earlier one whole.
      R"({"user_info":{"username":"a","username":"b","message":"x"}})",
      R"({"user_info":{"username":"a","allowed_output_formats":"ts"},"user_info":{"status":"Expired"}})",
      R"({"user_info":{"username":"a"},"user_info":"x"})",
      R"({"user_info":{"allowed_output_formats":"[\"m3u8\", 5]","max_connections":2.5}})",
      R"({"server_info":{}})",
      "\xEF\xBB\xBF" R"({"user_info":{"auth":"0"}})",
  };
  for (const char* answer : answers) {
    const QByteArray body(answer);
    const std::optional<Json> tree = parseJson(body);
    // An answer the tree reader cannot parse would leave nothing to compare with, so the test
    // stops there.
    ASSERT_TRUE(tree) << answer;
    const std::optional<UserInfoResponse> read = UserInfoResponse::fromAnswer(body);
    ASSERT_TRUE(read) << answer;
    // The tree reader's result is the expected value. A change to how either reader treats a field
    // has to be made in both.
    EXPECT_EQ(*read, UserInfoResponse::fromJson(*tree)) << answer;
  }
  // What the tree reader refuses, or what is no object, is no answer.
  for (const char* broken : {R"({"user_info":{"username":"a"})", R"({"user_info":{}} x)", R"([{"user_info":{}}])",
                             R"("user_info")", "", R"({"user_info":{"auth":tru}})"})
    EXPECT_FALSE(UserInfoResponse::fromAnswer(QByteArray(broken))) << broken;
}

TEST(UserInfoRecord, BlockedAndActive) {
  // The clock stands at 1,700,000,000 seconds, so expiry times in the table one second apart fall
  // on either side of the limit.
  test::FakeClock clock(1'700'000'000'000LL);
  // Blocked and active are listed separately because they are not opposites: a record can be
  // neither.
  struct Case {
    const char* auth;
    const char* status;
    const char* expDate;
    bool blocked;
    bool active;
  };
  // An expiry of 1700000001 is still active, while 1700000000 equals the current time and already
  // blocks. Text that is no number, such as "abc", sets no expiry. An auth value that is empty or
  // "2" is not active, but it doesn't block either.
  const Case cases[] = {
      {"1", "Active", "", false, true},
      {" 1 ", "Active", "0", false, true},
      {"1", "Active", "1700000001", false, true},
      {"1", "Active", "1700000000", true, false},  // at the expiry moment
      {"1", "Active", "abc", false, true},
      {"0", "Active", "", true, false},
      {"1", " EXPIRED ", "", true, false},
      {"1", "Disabled", "", true, false},
      {"1", "banned", "", true, false},
      {"1", "InActive", "", true, false},
      {"", "Active", "", false, false},
      {"2", "Active", "", false, false},
  };
  for (const Case& c : cases) {
    UserInfo info;
    info.auth = QString::fromUtf8(c.auth);
    info.status = QString::fromUtf8(c.status);
    info.expDate = QString::fromUtf8(c.expDate);
    EXPECT_EQ(info.isBlocked(), c.blocked) << c.auth << "/" << c.status << "/" << c.expDate;
    EXPECT_EQ(info.isActive(), c.active) << c.auth << "/" << c.status << "/" << c.expDate;
  }
}

}  // namespace
}  // namespace torvane

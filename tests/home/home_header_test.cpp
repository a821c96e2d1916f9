/*
 * Checks what the home header shows for an account: title, greeting, colours and logo. signIn
 * saves an account with the given provider details, after which a home screen is opened and its
 * header read back. Another test changes the stored account unannounced and expects the header to
 * follow once the playback block publishes a value. The last one calls readHomeHeader directly,
 * without an account.
 */
#include <QLabel>

#include "accounts/account_login_result.h"
#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "core/preference_keys.h"
#include "core/widgets/themed_background.h"
#include "home_fixture.h"
#include "library/home/home_header.h"
#include "platform/preferences_store.h"
#include "support/await.h"

namespace torvane {
namespace {

using test::HomeTest;

// Only the dark colour varies, since the cases differ in how that colour is written. The icon sits
// on the loopback host, so no outside server is involved.
Json acmeDetails(const char* dark) {
  return Json{{"Name", "Acme TV"},
              {"Colors", {{"Theme", "#FF3008"}, {"Dark", dark}}},
              {"Icon", "http://127.0.0.1:9/logo.png"}};
}

class HomeHeaderTest : public HomeTest {
 public:
  // Signs in an account with these provider details; a provider-code account unless `direct`.
  void signIn(const Json& details, bool direct) {
    AccountRecord account =
        storeAccount(iptvUrl(), QStringLiteral("demo"), QStringLiteral("demo"),
                     direct ? std::nullopt : std::optional<QString>(QStringLiteral("acme")));
    account.serverDetails = details;
    account.serverName = QStringLiteral("Acme server");
    UserInfoResponse info;
    info.userInfo.username = QStringLiteral("demo");
    const AccountLoginResult result =
        AccountLoginResult::succeeded(normalizeServerUrl(iptvUrl()), playerApiUrl(iptvUrl()), account, info);
    // Waits for the save, so a home screen opened next finds this account.
    test::waitForTask(accountStore().saveLoginResult(result));
  }
};

TEST_F(HomeHeaderTest, TheProviderThemesTheHeader) {
  // The dark colour works as six bare hex digits, while "0x2A0402" is not accepted and the
  // background falls back to (12, 12, 12). A direct account keeps the provider's colours but shows
  // the app's own title and has no provider logo.
  const struct {
    const char* name;
    Json details;
    bool direct;
    QString title;
    QColor accent;
    QColor background;
    bool logo;
  } cases[] = {
      {"provider", acmeDetails("2A0402"), false, "Acme TV", QColor(0xFF, 0x30, 0x08),
       QColor(0x2A, 0x04, 0x02), true},
      {"0x prefix", acmeDetails("0x2A0402"), false, "Acme TV", QColor(0xFF, 0x30, 0x08), QColor(12, 12, 12),
       true},
      {"direct", acmeDetails("2A0402"), true, "Torvane", QColor(0xFF, 0x30, 0x08), QColor(0x2A, 0x04, 0x02),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    signIn(c.details, c.direct);
    HomeScreen* home = openHome();
    EXPECT_EQ(home->title(), c.title);
    EXPECT_EQ(home->titleLabel()->text(), c.title);
    EXPECT_EQ(home->greetingLabel()->text(), "Hi, Living room");
    // Compares rgba() values because QColor's equality also looks at the colour spec, so two
    // colours with the same channels can differ.
    EXPECT_EQ(home->accentColor().rgba(), c.accent.rgba());
    EXPECT_EQ(home->backgroundColor().rgba(), c.background.rgba());
    EXPECT_EQ(home->background()->themeColor().rgba(), c.background.rgba());
    EXPECT_EQ(home->logoUrl().isEmpty(), !c.logo);
    EXPECT_EQ(home->background()->logoUrl(), home->logoUrl());
    // The logo box always shows something: the provider logo, else the app's own.
    EXPECT_TRUE(test::waitUntil([&] { return !home->logoBox()->pixmap().isNull(); }));
    // Closes this home screen before the next case signs in, so each case reads its header in a
    // new one.
    window.reset();
  }
}

TEST_F(HomeHeaderTest, ANewPlaybackBlockValueReloadsTheHeader) {
  signIn(acmeDetails("2A0402"), false);
  HomeScreen* home = openHome();
  ASSERT_EQ(home->title(), "Acme TV");
  Json renamed = acmeDetails("2A0402");
  renamed["Name"] = "Acme Plus";
  // The stored account changes without a word to the home screen...
  std::optional<AccountRecord> account = accountStore().loadCurrentAccount();
  ASSERT_TRUE(account);
  account->serverDetails = renamed;
  ASSERT_TRUE(prefs().setString(PreferenceKeys::currentUser, dumpJson(account->toJson(services->secrets()))));
  // Gives a queued reload the chance to run, so the old title below is not merely the result of
  // checking too early.
  test::pump(0);
  EXPECT_EQ(home->title(), "Acme TV");
  // ...until the playback block publishes a value.
  services->playbackBlock().markAccountOffline(*account);
  EXPECT_TRUE(test::waitUntil([&] { return home->title() == "Acme Plus"; }));
}

// A plain TEST is enough, because readHomeHeader works from its argument and needs no window or
// servers.
TEST(HomeHeader, WithoutAnAccount) {
  const HomeHeader header = readHomeHeader(std::nullopt);
  EXPECT_EQ(header.title, "Torvane");
  EXPECT_TRUE(header.userName.isEmpty());
  EXPECT_FALSE(header.darkColor);
  EXPECT_FALSE(header.themeColor);
  EXPECT_TRUE(header.logoUrl.isEmpty());
}

}  // namespace
}  // namespace torvane

#include <QPushButton>

#include "accounts/screens/account_info_screen.h"
#include "accounts/screens/saved_playlists_screen.h"
#include "accounts/screens/settings_screen.h"
#include "core/widgets/navigator.h"
#include "library/screens/home_screen.h"
#include "screens_fixture.h"

namespace torvane {
namespace {

using test::ScreensTest;

// The home screen opens the account pages and is back on top when they close.
TEST_F(ScreensTest, HomeButtonsOpenTheAccountPages) {
  storeAccount(iptvUrl());
  loadCatalogueNow();
  auto* home = new HomeScreen(*services);
  startApp(home);
  ASSERT_TRUE(test::waitUntil([&] { return home->isLoaded(); }, 20000));
  const struct {
    QPushButton* button;
    const char* page;
  } cases[] = {{home->accountButton(), "AccountInfoScreen"},
               {home->settingsButton(), "SettingsScreen"},
               {home->playlistsButton(), "SavedPlaylistsScreen"}};
  for (const auto& c : cases) {
    test::click(c.button);
    ASSERT_TRUE(test::waitUntil([&] { return currentScreen()->objectName() == QLatin1String(c.page); })) << c.page;
    EXPECT_EQ(navigator()->depth(), 2);
    test::inLoop([&] { navigator()->pop(); });
    ASSERT_TRUE(test::waitUntil([&] { return current<HomeScreen>() == home; }));
  }
}

}  // namespace
}  // namespace torvane

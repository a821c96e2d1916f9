/*
 * Follows the home screen's tiles to the account page, the settings page and from there the saved
 * playlists, then checks the direction and titles of these pages in Arabic. Both tests take their
 * screens from the app's routes, so the wiring is tested along with the pages. Navigation is
 * judged by the navigator's depth and by the screen on top.
 */
#include <QAbstractButton>
#include <QPushButton>

#include <QLabel>
#include "accounts/screens/account_info_screen.h"
#include "accounts/screens/saved_playlists_screen.h"
#include "library/screens/settings_screen.h"

#include "core/app_language.h"
#include "core/widgets/navigator.h"
#include "library/screens/home_screen.h"
#include "library/widgets/home_action_tile.h"
#include "screens_fixture.h"

namespace torvane {
namespace {

using test::ScreensTest;

// The home screen's account and settings tiles open the account pages (the saved playlists
// from the settings page), and the home is back on top when they close.
TEST_F(ScreensTest, HomeTilesOpenTheAccountPages) {
  storeAccount(iptvUrl());
  loadCatalogueNow();
  auto* home = qobject_cast<HomeScreen*>(services->routes().homeScreen());
  startApp(home);
  ASSERT_TRUE(test::waitUntil([&] { return !home->isLoading(); }, 20000));
  // The tiles are picked by their place in the list, so reordering the home tiles changes what is
  // clicked here.
  const struct {
    QAbstractButton* tile;
    const char* page;
  } cases[] = {{home->actionTiles().at(3), "AccountInfoScreen"},
               {home->actionTiles().at(4), "SettingsScreen"}};
  for (const auto& c : cases) {
    test::click(c.tile);
    ASSERT_TRUE(test::waitUntil([&] { return currentScreen()->objectName() == QLatin1String(c.page); }))
        << c.page;
    EXPECT_EQ(navigator()->depth(), 2);
    // Only the settings case goes a level deeper: the playlists open at depth 3, and the pop in
    // this block returns to the settings before the shared one returns home.
    if (auto* settings = current<SettingsScreen>()) {
      test::click(settings->changePlaylistButton());
      ASSERT_TRUE(waitForScreen<SavedPlaylistsScreen>());
      EXPECT_EQ(navigator()->depth(), 3);
      test::inLoop([&] { navigator()->pop(); });
    }
    test::inLoop([&] { navigator()->pop(); });
    // The same instance has to come back, not a newly built home screen.
    ASSERT_TRUE(test::waitUntil([&] { return current<HomeScreen>() == home; }));
  }
}

// In Arabic the account pages run right to left with Arabic texts.
TEST_F(ScreensTest, AccountPagesInArabic) {
  storeAccount(iptvUrl());
  appLanguage().set(QStringLiteral("ar"));
  const Translations ar(QStringLiteral("ar"));
  const std::pair<QWidget*, QString> pages[] = {
      {services->routes().settingsScreen(), ar.settings()},
      {services->routes().savedPlaylistsScreen(), ar.changePlaylist()},
      {services->routes().accountInfoScreen(), ar.account()},
  };
  for (const auto& [page, title] : pages) {
    startApp(page);
    ASSERT_TRUE(test::waitUntil([&] { return page->isRightToLeft(); }));
    QStringList texts;
    for (QLabel* label : page->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(title)) << page->objectName().toStdString();
    // Each page gets a window of its own, so the texts are read before this one is closed.
    window.reset();
  }
  appLanguage().set(QStringLiteral("en"));
}

}  // namespace
}  // namespace torvane

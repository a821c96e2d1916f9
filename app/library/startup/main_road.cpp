#include "library/startup/main_road.h"

#include "accounts/screens/account_info_screen.h"
#include "accounts/screens/login_screen.h"
#include "accounts/screens/saved_playlists_screen.h"
#include "accounts/screens/settings_screen.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "library/screens/home_screen.h"
#include "library/screens/splash_screen.h"
#include "library/startup/app_services.h"

namespace torvane {

QWidget* MainRoad::splashScreen() {
  return new SplashScreen(services_);
}

QWidget* MainRoad::homeScreen() {
  return new HomeScreen(services_);
}

QWidget* MainRoad::loginScreen() {
  return new LoginScreen(services_.accounts(), *this);
}

QWidget* MainRoad::catalogueLoadingScreen(const CatalogueLoadingOptions& options) {
  if (services_.options().onCatalogueLoading) services_.options().onCatalogueLoading(options);
  CatalogueLoadingOptions run = options;
  run.sectionPauseMs = services_.options().catalogueSectionPauseMs;
  return new CatalogueLoadingScreen(
      run, {services_.accounts(), this, &services_.artworkImages(), &services_.catalogueLoadLock()});
}

QWidget* MainRoad::savedPlaylistsScreen() {
  return new SavedPlaylistsScreen(services_.accounts(), *this, services_.artworkImages());
}

QWidget* MainRoad::settingsScreen() {
  return new SettingsScreen(services_.accounts(), *this, services_.artworkImages());
}

QWidget* MainRoad::accountInfoScreen() {
  return new AccountInfoScreen(services_.accounts(), services_.artworkImages());
}

}  // namespace torvane

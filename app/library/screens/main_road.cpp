/*
 * Puts a maker for each of the four screens into the static slots of ScreenRoutes and AppRoot.
 * Each call returns a new screen without a parent, so whoever calls the factory has to place it.
 */
#include "library/screens/main_road.h"

#include "accounts/screens/login_screen.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "core/screens/screen_routes.h"
#include "core/screens/splash_screen.h"
#include "core/widgets/app_root.h"
#include "library/screens/home_screen.h"

namespace torvane {

void registerMainRoad() {
  ScreenRoutes::setHomeScreenFactory([] { return new HomeScreen; });
  ScreenRoutes::setLoginScreenFactory([] { return new LoginScreen; });
  ScreenRoutes::setCatalogueLoadingFactory(
      [](const CatalogueLoadingOptions& options) { return new CatalogueLoadingScreen(options); });
  AppRoot::setFirstScreenFactory([] { return new SplashScreen; });
}

}  // namespace torvane

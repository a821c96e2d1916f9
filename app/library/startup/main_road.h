#pragma once

#include "core/screens/screen_routes.h"

namespace torvane {

class AppServices;

// The routes of the main road (splash, login, catalogue loading, home), each screen made with
// what it uses from the app's services.
class MainRoad : public ScreenRoutes {
 public:
  explicit MainRoad(AppServices& services) : services_(services) {}

  QWidget* splashScreen();
  QWidget* homeScreen() override;
  QWidget* loginScreen() override;
  QWidget* catalogueLoadingScreen(const CatalogueLoadingOptions& options) override;
  QWidget* savedPlaylistsScreen();
  QWidget* settingsScreen();
  QWidget* accountInfoScreen();

 private:
  AppServices& services_;
};

}  // namespace torvane

#include "library/startup/main_road.h"

#include "accounts/screens/account_info_screen.h"
#include "accounts/screens/login_screen.h"
#include "accounts/screens/saved_playlists_screen.h"
#include "accounts/screens/settings_screen.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "library/screens/home_screen.h"
#include "library/screens/splash_screen.h"
#include "library/startup/app_services.h"
#include "library/startup/pending_route_screen.h"

namespace torvane {

QWidget* MainRoad::splashScreen() {
  return new SplashScreen(services_);
}

QWidget* MainRoad::homeScreen() {
  return new HomeScreen(HomeScreenServices::of(services_), HomeRoutes::of(*this));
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

// Player routes.

QWidget* MainRoad::livePlayer(LivePlayerRequest request) {
  Q_UNUSED(request);
  return new PendingRouteScreen(QStringLiteral("Live player"));
}

// Movie and episode players.

QWidget* MainRoad::moviePlayer(MoviePlayerRequest request) {
  Q_UNUSED(request);
  return new PendingRouteScreen(QStringLiteral("Movie player"));
}

QWidget* MainRoad::episodePlayer(EpisodePlayerRequest request) {
  Q_UNUSED(request);
  return new PendingRouteScreen(QStringLiteral("Episode player"));
}

// Titles routes.

QWidget* MainRoad::moviesScreen() {
  return new PendingRouteScreen(QStringLiteral("Movies"));
}

QWidget* MainRoad::seriesScreen() {
  return new PendingRouteScreen(QStringLiteral("Series"));
}

QWidget* MainRoad::movieDetailsScreen(Movy movie) {
  Q_UNUSED(movie);
  return new PendingRouteScreen(QStringLiteral("Movie details"));
}

QWidget* MainRoad::seriesDetailsScreen(Sery series) {
  Q_UNUSED(series);
  return new PendingRouteScreen(QStringLiteral("Series details"));
}

// Live TV route.

QWidget* MainRoad::liveTvScreen() {
  return new PendingRouteScreen(QStringLiteral("Live TV"));
}

// Catch-up and search routes.

QWidget* MainRoad::replayScreen() {
  return new PendingRouteScreen(QStringLiteral("Catch-up"));
}

QWidget* MainRoad::searchScreen(QString initialQuery, SearchMediaFilter initialFilter) {
  Q_UNUSED(initialQuery);
  Q_UNUSED(initialFilter);
  return new PendingRouteScreen(QStringLiteral("Search"));
}

}  // namespace torvane

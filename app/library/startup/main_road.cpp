/*
 * Makes the app's screens and connects them to the services. Each route returns a new widget
 * without a parent, which the caller takes over; nothing is kept here, so two calls give two
 * screens. Account services are bundled afresh per screen, while caches, clients and locks are the
 * shared ones of AppServices. Many screens also receive this object as their routes, which is how
 * one screen reaches the next.
 */
#include "library/startup/main_road.h"

#include <QGuiApplication>

#include "accounts/screens/account_info_screen.h"
#include "accounts/screens/login_screen.h"
#include "accounts/screens/saved_playlists_screen.h"
#include "library/screens/settings_screen.h"
#include "catalogue/screens/catalogue_loading_screen.h"
#include "library/screens/home_screen.h"
#include "library/screens/live_tv_preview_factory.h"
#include "library/screens/live_tv_screen.h"
#include "library/screens/splash_screen.h"
#include "library/startup/app_services.h"
#include "player/screens/live_player_screen.h"
#include "player/screens/episode_player_screen.h"
#include "player/screens/movie_player_screen.h"
#include "titles/screens/movie_details_screen.h"
#include "titles/screens/movies_screen.h"
#include "titles/screens/series_details_screen.h"
#include "titles/screens/series_screen.h"
#include "library/screens/replay_screen.h"
#include "library/screens/search_screen.h"
#include "player/video_player.h"
#include "player/widgets/video_view.h"

namespace torvane {

// The splash screen takes the whole AppServices rather than a bundle, and is the screen
// startApplication() hands to the app root.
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
  // The observer sees the options as the caller gave them, before the pause is filled in. The test
  // is needed because calling an empty std::function throws.
  if (services_.options().onCatalogueLoading) services_.options().onCatalogueLoading(options);
  CatalogueLoadingOptions run = options;
  // Replaces whatever pause the caller set: with default options each load gets 1000, and a test
  // can lower it in one place for all loads.
  run.sectionPauseMs = services_.options().catalogueSectionPauseMs;
  // Every loading screen gets the same mutex, so loads started from different screens meet on one
  // lock.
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
  // The live player also gets the artwork image cache; the movie and episode players below get
  // just the preferences and the playback block.
  return new LivePlayerScreen(std::move(request),
                              LivePlayerServices{.preferences = services_.preferences(),
                                                 .playbackBlock = services_.playbackBlock(),
                                                 .artwork = &services_.artworkImages()});
}

// Movie and episode players.

QWidget* MainRoad::moviePlayer(MoviePlayerRequest request) {
  return new MoviePlayerScreen(std::move(request), {services_.preferences(), services_.playbackBlock()});
}

QWidget* MainRoad::episodePlayer(EpisodePlayerRequest request) {
  return new EpisodePlayerScreen(std::move(request), {services_.preferences(), services_.playbackBlock()});
}

// Titles routes.

QWidget* MainRoad::moviesScreen() {
  // The bundle is filled by position, so its order must follow the fields of the screen's services
  // type. This object fills both route fields at the end, once for each.
  return new MoviesScreen(
      {services_.accounts(), &services_.artworkImages(), &services_.metadata(), this, this});
}

QWidget* MainRoad::seriesScreen() {
  return new SeriesScreen(
      {services_.accounts(), &services_.artworkImages(), &services_.metadata(), this, this});
}

// Forwards to the longer overload with neither a database nor a client of its own, so both ways of
// opening a movie build the screen in one place.
QWidget* MainRoad::movieDetailsScreen(Movy movie) {
  return movieDetailsScreen(std::move(movie), nullptr, nullptr);
}

// The series counterpart of the short movie route, again with two nulls.
QWidget* MainRoad::seriesDetailsScreen(Sery series) {
  return seriesDetailsScreen(std::move(series), nullptr, nullptr);
}

QWidget* MainRoad::movieDetailsScreen(Movy movie, std::shared_ptr<CatalogueDatabase> database,
                                      MetadataClient* client) {
  // The screen receives two clients: the app's own inside the bundle, never null, and the caller's
  // as the last argument, which may be null. The database is shared, so the caller may let go of
  // its pointer, but the client stays a plain pointer that this route does not own.
  return new MovieDetailsScreen(std::move(movie),
                                {services_.accounts(), &services_.artworkImages(), &services_.metadata(), this, this},
                                std::move(database), client);
}

QWidget* MainRoad::seriesDetailsScreen(Sery series, std::shared_ptr<CatalogueDatabase> database,
                                       MetadataClient* client) {
  return new SeriesDetailsScreen(std::move(series),
                                 {services_.accounts(), &services_.artworkImages(), &services_.metadata(), this, this},
                                 std::move(database), client);
}

// Live TV route.

QWidget* MainRoad::liveTvScreen() {
  // Live TV takes the whole AppServices, and its preview is injected as a factory instead of being
  // built here.
  return new LiveTvScreen(services_, *this, videoViewPreviewFactory());
}

// Catch-up and search routes.

QWidget* MainRoad::replayScreen() {
  // Filled field by field because the preview factories are set only on some platforms; elsewhere
  // they keep their default value.
  ReplayScreenContext context;
  context.accounts = services_.accounts();
  context.images = &services_.artworkImages();
  context.players = this;
  // A GL view cannot exist on the offscreen platform: the preview plays without a picture there.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    // The first factory gives its caller ownership of a new player, and the second makes a view
    // for a player that already exists, so they have to be called in that order.
    context.previewPlayers = {[] { return std::make_unique<VideoPlayer>(); },
                              [](VideoPlayer* player) -> QWidget* { return new VideoView(player); }};
  }
  return new ReplayScreen(std::move(context));
}

QWidget* MainRoad::searchScreen(QString initialQuery, SearchMediaFilter initialFilter) {
  // The starting text and filter are handed on as given; folding and trimming belong to the search
  // itself.
  return new SearchScreen(std::move(initialQuery), initialFilter,
                          {services_.accounts(), &services_.artworkImages(), this, this});
}

}  // namespace torvane

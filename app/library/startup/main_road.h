/*
 * Declares the single object that answers for four route interfaces, so screens can depend on the
 * interface they need while all of them are built in one place. It holds nothing but a reference
 * to the services.
 */
#pragma once

#include "core/screens/screen_routes.h"
#include "library/screens/library_routes.h"
#include "player/player_routes.h"
#include "titles/screens/title_routes.h"

namespace torvane {

class AppServices;

// The app's routes, each screen made with what it uses from the app's services.
class MainRoad : public ScreenRoutes, public PlayerRoutes, public TitleRoutes, public LibraryRoutes {
 public:
  // Only binds the reference. AppServices calls this from its own constructor, with itself as the
  // argument.
  explicit MainRoad(AppServices& services) : services_(services) {}

  QWidget* splashScreen();
  QWidget* homeScreen() override;
  QWidget* loginScreen() override;
  QWidget* catalogueLoadingScreen(const CatalogueLoadingOptions& options) override;
  QWidget* savedPlaylistsScreen();
  QWidget* settingsScreen();
  QWidget* accountInfoScreen();

  QWidget* livePlayer(LivePlayerRequest request) override;

  QWidget* moviePlayer(MoviePlayerRequest request) override;
  QWidget* episodePlayer(EpisodePlayerRequest request) override;

  QWidget* moviesScreen() override;
  QWidget* seriesScreen() override;
  QWidget* movieDetailsScreen(Movy movie) override;
  QWidget* seriesDetailsScreen(Sery series) override;
  // Both overloads are declared here because declaring one would hide the inherited other from
  // callers that hold a MainRoad.
  QWidget* movieDetailsScreen(Movy movie, std::shared_ptr<CatalogueDatabase> database,
                              MetadataClient* client) override;
  QWidget* seriesDetailsScreen(Sery series, std::shared_ptr<CatalogueDatabase> database,
                               MetadataClient* client) override;

  QWidget* liveTvScreen() override;

  QWidget* replayScreen() override;
  QWidget* searchScreen(QString initialQuery, SearchMediaFilter initialFilter) override;

 private:
  // Not owned: AppServices owns this object and so outlives it.
  AppServices& services_;
};

}  // namespace torvane

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "catalogue/channel.h"
#include "catalogue/movy.h"
#include "catalogue/sery.h"
#include "core/screens/screen_routes.h"
#include "library/screens/home_screen.h"
#include "library/screens/library_routes.h"
#include "player/player_routes.h"
#include "screens/screens_fixture.h"
#include "titles/fake_metadata_service.h"
#include "titles/screens/title_routes.h"

namespace torvane::test {

// Routes that record what the home screen opens and give plain pages named after the route.
class RecordingRoutes : public ScreenRoutes, public LibraryRoutes, public TitleRoutes, public PlayerRoutes {
 public:
  QWidget* homeScreen() override { return page("home"); }
  QWidget* loginScreen() override { return page("login"); }
  QWidget* catalogueLoadingScreen(const CatalogueLoadingOptions& options) override;
  QWidget* liveTvScreen() override { return page("liveTv"); }
  QWidget* replayScreen() override { return page("replay"); }
  QWidget* searchScreen(QString initialQuery, SearchMediaFilter initialFilter) override;
  QWidget* moviesScreen() override { return page("movies"); }
  QWidget* seriesScreen() override { return page("series"); }
  QWidget* movieDetailsScreen(Movy movie) override;
  QWidget* seriesDetailsScreen(Sery series) override;
  QWidget* livePlayer(LivePlayerRequest request) override;
  QWidget* moviePlayer(MoviePlayerRequest) override { return page("moviePlayer"); }
  QWidget* episodePlayer(EpisodePlayerRequest) override { return page("episodePlayer"); }

  HomeRoutes homeRoutes();
  QWidget* page(const QString& name);

  QStringList opened;  // route names, in order
  QList<CatalogueLoadingOptions> loadingOptions;
  QList<std::pair<QString, SearchMediaFilter>> searches;
  QList<Movy> movieDetails;
  QList<Sery> seriesDetails;
  QList<LivePlayerRequest> livePlayers;
};

// A screens test whose app talks to a fake metadata service (key and origins set before the
// services are made) and whose home screens push into recording routes.
class HomeTest : public ScreensTest {
 public:
  void SetUp() override;
  void TearDown() override;

  // The catalogue of the home tests: channels 1–25 (favourites 3, 22, 25), movies 1–25 added
  // "1700000001"… (24 and 25 watched, 10 favourite), series s1–s30 (s5 favourite, s6 watched).
  void writeFixtureCatalogue();
  // Runs SQL on the catalogue file through a handle of its own.
  void execCatalogue(const QString& sql);

  // A home screen with the app's services and the recording routes, shown in the app window;
  // waits for its first row load unless told not to.
  HomeScreen* openHome(bool waitForRows = true);
  // Pops the top page (as its back button does).
  void popTop(const QVariant& result = {});

  std::unique_ptr<FakeMetadataService> metadata;
  std::unique_ptr<HttpTestServer> images;  // the metadata service's image origin
  RecordingRoutes routes;

 private:
  std::unique_ptr<ScopedEnvValue> metadataKey_;
  std::unique_ptr<ScopedEnvValue> metadataOrigin_;
  std::unique_ptr<ScopedEnvValue> imageOrigin_;
};

// A small PNG of `width` × `height`.
std::string pngBytes(int width = 8, int height = 8);

}  // namespace torvane::test

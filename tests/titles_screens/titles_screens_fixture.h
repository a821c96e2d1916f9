#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "catalogue/catalogue_database.h"
#include "player/player_routes.h"
#include "screens/screens_fixture.h"
#include "support/await.h"
#include "titles/fake_metadata_service.h"
#include "titles/metadata_client.h"
#include "titles/screens/title_routes.h"
#include "titles/screens/title_screen_services.h"

namespace torvane::test {

// Records what the titles screens open; each route gives a plain page named after it.
class RecordingRoutes : public PlayerRoutes, public TitleRoutes {
 public:
  QWidget* livePlayer(LivePlayerRequest request) override;
  QWidget* moviePlayer(MoviePlayerRequest request) override;
  QWidget* episodePlayer(EpisodePlayerRequest request) override;
  QWidget* moviesScreen() override;
  QWidget* seriesScreen() override;
  QWidget* movieDetailsScreen(Movy movie) override;
  QWidget* seriesDetailsScreen(Sery series) override;
  QWidget* movieDetailsScreen(Movy movie, std::shared_ptr<CatalogueDatabase> database,
                              MetadataClient* client) override;
  QWidget* seriesDetailsScreen(Sery series, std::shared_ptr<CatalogueDatabase> database,
                               MetadataClient* client) override;

  QList<MoviePlayerRequest> moviePlayers;
  QList<EpisodePlayerRequest> episodePlayers;
  QList<Movy> movieDetails;
  QList<Sery> seriesDetails;
  // The database handle each details page was asked for with (none: its own).
  QList<std::shared_ptr<CatalogueDatabase>> detailsDatabases;
};

struct MovieSeed {
  QString streamId;
  QString name;
  QString added;
  QString rating;
  QString categoryId = QStringLiteral("1");
  bool favourite = false;
  bool watched = false;
  qint64 progress = 0;
};

struct SeriesSeed {
  QString seriesId;
  QString name;
  QString lastModified;
  QString rating;
  QString categoryId = QStringLiteral("1");
  bool favourite = false;
};

// The player API of a test: answers get_vod_info and get_series_info with the bodies set, and can
// hold them until released (or until the client gives up).
class FakePlayerApi {
 public:
  FakePlayerApi();
  QString baseUrl() const { return server.baseUrl(); }
  void setVodInfo(std::string body);
  void setSeriesInfo(std::string body);
  void hold(bool held);
  std::vector<HttpTestServer::Request> requestsFor(const std::string& action) const;

  HttpTestServer server;

 private:
  mutable std::mutex mutex_;
  std::string vod_ = "{}";
  std::string series_ = "{}";
  std::atomic<bool> held_{false};
};

// A ScreensTest with the catalogue file filled by the test, recording routes, and a metadata
// client of its own over the fake metadata service.
class TitlesScreensTest : public ScreensTest {
 public:
  void SetUp() override;
  void TearDown() override;

  QString databasePath() const;
  void seedMovies(const std::vector<MovieSeed>& movies);
  void seedSeries(const std::vector<SeriesSeed>& series);
  void seedCategories(const QList<std::pair<QString, QString>>& idAndName, CategoryType type);
  std::optional<Movy> movieRow(const QString& streamId);

  TitleScreenServices titleServices();
  // Shows `screen` as the window's first route (1440 × 900).
  void show(QWidget* screen);

  // Signs in against the fake player API (user "u", password "p+1").
  void signIn();
  // Signs in and blocks playback for that account.
  void signInBlocked();
  // Lets every later write to `table` fail inside SQLite (reads still work).
  void failWritesTo(const QString& table);
  // A wheel turn over `widget` at its centre, sent as the window system sends one.
  static void wheel(QWidget* widget, QPoint angleDelta);

  RecordingRoutes routes;
  std::unique_ptr<FakePlayerApi> playerApi;
  std::unique_ptr<FakeMetadataService> metadataService;
  std::unique_ptr<MetadataClient> metadata;
  std::shared_ptr<CatalogueDatabase> db;
};

// The names of a list of rows, in order.
template <typename List>
QStringList namesOf(const List& rows) {
  QStringList names;
  for (qsizetype i = 0; i < rows.size(); ++i) names << rows.at(i).name;
  return names;
}

}  // namespace torvane::test

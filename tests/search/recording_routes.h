/*
 * Lets a test see what a screen asked to open without building a real player or details page.
 * Requests for live channels, movie details and series details are kept in call order.
 */
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "player/player_routes.h"
#include "titles/screens/title_routes.h"

namespace torvane::test {

// Player and title routes that record what they were asked to open and hand out plain pages.
class RecordingRoutes : public PlayerRoutes, public TitleRoutes {
 public:
  QWidget* livePlayer(LivePlayerRequest request) override {
    live << request;
    return page("FakeLivePlayer");
  }
  QWidget* moviePlayer(MoviePlayerRequest) override { return page("FakeMoviePlayer"); }
  QWidget* episodePlayer(EpisodePlayerRequest) override { return page("FakeEpisodePlayer"); }
  QWidget* moviesScreen() override { return page("FakeMovies"); }
  QWidget* seriesScreen() override { return page("FakeSeries"); }
  QWidget* movieDetailsScreen(Movy movie) override {
    movies << movie;
    return page("FakeMovieDetails");
  }
  QWidget* seriesDetailsScreen(Sery item) override {
    series << item;
    return page("FakeSeriesDetails");
  }

  QList<LivePlayerRequest> live;
  QList<Movy> movies;
  QList<Sery> series;
  // Becomes null once the page is deleted, so a test can compare it with the current screen
  // without holding a dangling pointer.
  QPointer<QWidget> lastPage;

 private:
  // The page has no parent, so whoever receives it must take ownership.
  QWidget* page(const char* name) {
    auto* widget = new QWidget;
    widget->setObjectName(QString::fromLatin1(name));
    lastPage = widget;
    return widget;
  }
};

}  // namespace torvane::test

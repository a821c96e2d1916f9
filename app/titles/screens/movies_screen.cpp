/*
 * Supplies the movie side of a generic title grid: its texts, the data for a card and the database
 * reads behind each category. The grid template is instantiated with the traits type, and the
 * screen class adds just an object name and the start call. Two reads belong together: query()
 * gives the full rows of a choice, while head() gives a limited first part for the list of all
 * movies, so both must agree on which choices mean "all".
 */
#include "titles/screens/movies_screen.h"

namespace torvane {

TitleGridLabels MovieGridTraits::labels(const Translations& t) {
  TitleGridLabels l;
  l.title = t.movies();
  l.searchHint = t.searchMovie();
  l.allTile = t.allMovies();
  l.newTile = t.newMovies();
  l.favouriteTitle = t.favouriteMovies();
  l.watchedTitle = t.watchedMovies();
  l.emptyTitle = t.noMoviesFound();
  l.emptyHint = t.tryAnotherMovieCategorySearchOrSort();
  l.icon = Icon::movie;
  return l;
}

QString MovieGridTraits::countText(const Translations& t, qint64 count) {
  return t.moviesCount(count);
}

// The values are positional, and the last two are both flags, so swapping them would compile and
// show the wrong marks.
PosterCardData MovieGridTraits::card(const Movy& row) {
  return {row.name, row.streamIcon, row.rating, row.isFavourite, row.isWatched};
}

QCoro::Task<TitleRows<Movy>> MovieGridTraits::query(std::shared_ptr<CatalogueDatabase> db,
                                                    TitleSystemCategory system,
                                                    std::optional<ChannelCategory> category,
                                                    MovieSortType sort) {
  switch (system) {
    // The sort choice is not passed on here; the order of the newest movies is the database's own.
    case TitleSystemCategory::newest: {
      QCoro::Task<QList<Movy>> task = db->getNewestMovies();
      QList<Movy> rows = co_await task;
      co_return TitleRows<Movy>(std::move(rows));
    }
    case TitleSystemCategory::favourite: {
      QCoro::Task<MovieList> task = db->getFavouriteMovies(sort);
      MovieList rows = co_await task;
      co_return TitleRows<Movy>(std::move(rows));
    }
    case TitleSystemCategory::watched: {
      QCoro::Task<MovieList> task = db->getWatchedMovies(sort);
      MovieList rows = co_await task;
      co_return TitleRows<Movy>(std::move(rows));
    }
    // An API category without a category record falls through to the list of all movies.
    case TitleSystemCategory::api:
      if (category) {
        QCoro::Task<MovieList> task = db->getMoviesByCategory(category->categoryId, sort);
        MovieList rows = co_await task;
        co_return TitleRows<Movy>(std::move(rows));
      }
      [[fallthrough]];
    case TitleSystemCategory::all:
      break;
  }
  QCoro::Task<MovieList> task = db->getAllMovies(sort);
  MovieList rows = co_await task;
  co_return TitleRows<Movy>(std::move(rows));
}

QCoro::Task<std::optional<TitleRows<Movy>>> MovieGridTraits::head(std::shared_ptr<CatalogueDatabase> db,
                                                                  TitleSystemCategory system,
                                                                  std::optional<ChannelCategory> category,
                                                                  MovieSortType sort) {
  // Mirrors the fallthrough in query(): an API choice without a category counts as all. Other
  // choices get no head, and neither does a read that returns none.
  const bool all = system == TitleSystemCategory::all || (system == TitleSystemCategory::api && !category);
  if (!all) co_return std::nullopt;
  QCoro::Task<std::optional<QList<Movy>>> task = db->getAllMoviesHead(sort, kHeadCount);
  std::optional<QList<Movy>> rows = co_await task;
  if (!rows) co_return std::nullopt;
  co_return TitleRows<Movy>(std::move(*rows));
}

QCoro::Task<> MovieGridTraits::setFavourite(CatalogueDatabase& db, const Movy& row, bool favourite) {
  return db.setMovieFavourite(row.streamId, favourite);
}

MoviesScreen::MoviesScreen(TitleScreenServices services, QWidget* parent)
    : TitleGridScreen<MovieGridTraits>(services, parent) {
  setObjectName(QStringLiteral("MoviesScreen"));
  // Called from here because the base class is fully constructed by this point.
  start();
}

}  // namespace torvane

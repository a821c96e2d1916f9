/*
 * Supplies the series side of the generic poster grid: its texts, the card data of a row, the rows
 * for a selection and the favourite write. The query picks one database read by the selected
 * category, then sorts the result in memory, since the reads take no sort. The screen class adds
 * its object name and calls start(), which sets the texts and begins the first load.
 */
#include "titles/screens/series_screen.h"

#include "titles/series_sort.h"

namespace torvane {

TitleGridLabels SeriesGridTraits::labels(const Translations& t) {
  TitleGridLabels l;
  l.title = t.series();
  l.searchHint = t.searchSeries();
  l.allTile = t.allSeries();
  l.newTile = t.newSeries();
  l.favouriteTitle = t.favouriteSeries();
  l.watchedTitle = t.watchedSeries();
  l.emptyTitle = t.noSeriesFound();
  l.emptyHint = t.tryAnotherSeriesCategorySearchOrSort();
  l.icon = Icon::videoCollection;
  return l;
}

QString SeriesGridTraits::countText(const Translations& t, qint64 count) {
  return t.seriesCount(count);
}

PosterCardData SeriesGridTraits::card(const Sery& row) {
  return {row.name, row.cover, row.rating, row.isFavourite, row.isWatched};
}

QCoro::Task<TitleRows<Sery>> SeriesGridTraits::query(std::shared_ptr<CatalogueDatabase> db,
                                                     TitleSystemCategory system,
                                                     std::optional<ChannelCategory> category,
                                                     SeriesSortType sort) {
  QList<Sery> rows;
  switch (system) {
    case TitleSystemCategory::newest: {
      QCoro::Task<QList<Sery>> task = db->getAllSeries();
      QList<Sery> all = co_await task;
      // Newest by the number of last_modified, whatever the sort.
      QList<Sery> sorted = sortSeries(std::move(all), SeriesSortType::newestFirst);
      // The cut comes after the sort, so it drops the oldest: 35 series give the first 20, while
      // 12 stay 12.
      if (sorted.size() > kNewestCount) sorted.resize(kNewestCount);
      co_return TitleRows<Sery>(std::move(sorted));
    }
    case TitleSystemCategory::favourite: {
      QCoro::Task<QList<Sery>> task = db->getFavouriteSeries();
      rows = co_await task;
      break;
    }
    case TitleSystemCategory::watched: {
      QCoro::Task<QList<Sery>> task = db->getWatchedSeries();
      rows = co_await task;
      break;
    }
    // The provider category needs an id to read by; with no category given, control falls through
    // to the read of every series.
    case TitleSystemCategory::api:
      if (category) {
        QCoro::Task<QList<Sery>> task = db->getSeriesByCategory(category->categoryId);
        rows = co_await task;
        break;
      }
      [[fallthrough]];
    case TitleSystemCategory::all: {
      QCoro::Task<QList<Sery>> task = db->getAllSeries();
      rows = co_await task;
      break;
    }
  }
  // The favourite, watched, category and full lists meet here for the chosen sort; the newest list
  // has already returned, so that sort never touches it.
  co_return TitleRows<Sery>(sortSeries(std::move(rows), sort));
}

QCoro::Task<> SeriesGridTraits::setFavourite(CatalogueDatabase& db, const Sery& row, bool favourite) {
  return db.setSeriesFavourite(row.seriesId, favourite);
}

SeriesScreen::SeriesScreen(TitleScreenServices services, QWidget* parent)
    : TitleGridScreen<SeriesGridTraits>(services, parent) {
  setObjectName(QStringLiteral("SeriesScreen"));
  start();
}

}  // namespace torvane

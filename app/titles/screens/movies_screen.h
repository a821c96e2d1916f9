#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "catalogue/catalogue_database.h"
#include "titles/screens/title_grid_screen.h"
#include "titles/screens/title_routes.h"

namespace torvane {

// What the movies grid differs in.
struct MovieGridTraits {
  using Row = Movy;
  using Sort = MovieSortType;
  static constexpr Icon kIcon = Icon::movie;
  static constexpr CategoryType kCategoryType = CategoryType::movie;

  static TitleGridLabels labels(const Translations& t);
  static QString countText(const Translations& t, qint64 count);
  static constexpr QString Movy::*kNameField = &Movy::name;
  static PosterCardData card(const Movy& row);
  // The sort is applied by the query (the newest titles keep their own order).
  static QCoro::Task<TitleRows<Movy>> query(std::shared_ptr<CatalogueDatabase> db, TitleSystemCategory system,
                                            std::optional<ChannelCategory> category, MovieSortType sort);
  // Under "All" in the newest or oldest order: the first screenful, read without the whole table.
  static QCoro::Task<std::optional<TitleRows<Movy>>> head(std::shared_ptr<CatalogueDatabase> db,
                                                          TitleSystemCategory system,
                                                          std::optional<ChannelCategory> category,
                                                          MovieSortType sort);
  static constexpr int kHeadCount = 120;
  static QCoro::Task<> setFavourite(CatalogueDatabase& db, const Movy& row, bool favourite);
  static QWidget* detailsScreen(TitleRoutes& routes, const Movy& row) {
    return routes.movieDetailsScreen(row);
  }
};

// The movies of the catalogue by category and sort, with a search over the names.
class MoviesScreen : public TitleGridScreen<MovieGridTraits> {
  Q_OBJECT

 public:
  explicit MoviesScreen(TitleScreenServices services, QWidget* parent = nullptr);
};

}  // namespace torvane

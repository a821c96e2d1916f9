#pragma once

#include <QCoroTask>
#include <memory>
#include <optional>

#include "catalogue/catalogue_database.h"
#include "titles/screens/title_grid_screen.h"
#include "titles/screens/title_routes.h"

namespace torvane {

// What the series grid differs in: its reads take no sort; every result is sorted in memory.
struct SeriesGridTraits {
  using Row = Sery;
  using Sort = SeriesSortType;
  static constexpr Icon kIcon = Icon::videoCollection;
  static constexpr CategoryType kCategoryType = CategoryType::series;
  static constexpr int kNewestCount = 20;

  static TitleGridLabels labels(const Translations& t);
  static QString countText(const Translations& t, qint64 count);
  static constexpr QString Sery::*kNameField = &Sery::name;
  static PosterCardData card(const Sery& row);
  static QCoro::Task<TitleRows<Sery>> query(std::shared_ptr<CatalogueDatabase> db, TitleSystemCategory system,
                                            std::optional<ChannelCategory> category, SeriesSortType sort);
  static QCoro::Task<std::optional<TitleRows<Sery>>> head(std::shared_ptr<CatalogueDatabase>,
                                                          TitleSystemCategory, std::optional<ChannelCategory>,
                                                          SeriesSortType) {
    co_return std::nullopt;
  }
  static QCoro::Task<> setFavourite(CatalogueDatabase& db, const Sery& row, bool favourite);
  static QWidget* detailsScreen(TitleRoutes& routes, const Sery& row) {
    return routes.seriesDetailsScreen(row);
  }
};

// The series of the catalogue by category and sort, with a search over the names.
class SeriesScreen : public TitleGridScreen<SeriesGridTraits> {
  Q_OBJECT

 public:
  explicit SeriesScreen(TitleScreenServices services, QWidget* parent = nullptr);
};

}  // namespace torvane

#pragma once

#include <QString>
#include <optional>

#include "catalogue/row_record.h"
#include "catalogue/table_info.h"

namespace torvane {

// A partial row of `series`: each column absent or present with a value. An insert names only the
// present columns (the others take their defaults); an update sets only the present ones.
struct SeriesCompanion {
  static constexpr const char* kName = "SeriesCompanion";

  std::optional<qint64> id;
  std::optional<QString> seriesId;
  std::optional<QString> name;
  std::optional<QString> cover;
  std::optional<QString> rating;
  std::optional<QString> lastModified;
  std::optional<QString> categoryId;
  std::optional<bool> isFavourite;
  std::optional<bool> isWatched;

  static constexpr auto fields() {
    return std::make_tuple(fieldDef("id", "id", &SeriesCompanion::id),
                           fieldDef("seriesId", "series_id", &SeriesCompanion::seriesId),
                           fieldDef("name", "name", &SeriesCompanion::name),
                           fieldDef("cover", "cover", &SeriesCompanion::cover),
                           fieldDef("rating", "rating", &SeriesCompanion::rating),
                           fieldDef("lastModified", "last_modified", &SeriesCompanion::lastModified),
                           fieldDef("categoryId", "category_id", &SeriesCompanion::categoryId),
                           fieldDef("isFavourite", "is_favourite", &SeriesCompanion::isFavourite),
                           fieldDef("isWatched", "is_watched", &SeriesCompanion::isWatched));
  }
  static const TableInfo& table();

  bool operator==(const SeriesCompanion&) const = default;
  QString toString() const { return companionText(*this); }
  // The present columns in column order.
  ColumnValues toColumns() const { return companionColumns(*this); }
};

}  // namespace torvane

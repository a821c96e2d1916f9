#pragma once

#include <QString>

#include "catalogue/row_record.h"
#include "catalogue/table_info.h"

namespace torvane {

// A row of `series`: one series in one of its categories.
// An immutable value once read; equality compares every field, `id` included.
struct Sery {
  static constexpr const char* kName = "Sery";

  qint64 id = 0;
  QString seriesId;
  QString name;
  QString cover;
  QString rating;
  QString lastModified;
  QString categoryId;
  bool isFavourite = false;
  bool isWatched = false;

  static constexpr auto fields() {
    return std::make_tuple(fieldDef("id", "id", &Sery::id),
                           fieldDef("seriesId", "series_id", &Sery::seriesId),
                           fieldDef("name", "name", &Sery::name), fieldDef("cover", "cover", &Sery::cover),
                           fieldDef("rating", "rating", &Sery::rating),
                           fieldDef("lastModified", "last_modified", &Sery::lastModified),
                           fieldDef("categoryId", "category_id", &Sery::categoryId),
                           fieldDef("isFavourite", "is_favourite", &Sery::isFavourite),
                           fieldDef("isWatched", "is_watched", &Sery::isWatched));
  }
  static const TableInfo& table();

  bool operator==(const Sery&) const = default;
  QString toString() const { return recordText(*this); }
  Json toJson() const { return recordJson(*this); }
  ColumnValues toColumns() const { return recordColumns(*this); }
  // Reads the statement's current row by column name ("prefix.column" when a prefix is given).
  static Sery read(const SqliteStatement& row, const QString& prefix = {});
};

inline size_t qHash(const Sery& row, size_t seed = 0) {
  return recordHash(row, seed);
}

}  // namespace torvane

// Relocatable: QList grows by moving bytes, not element by element.
Q_DECLARE_TYPEINFO(torvane::Sery, Q_RELOCATABLE_TYPE);

namespace torvane {

Sery mapSeriesRow(const SqliteStatement& row, const QString& prefix = {});

}  // namespace torvane

template <>
struct std::hash<torvane::Sery> {
  size_t operator()(const torvane::Sery& row) const { return torvane::qHash(row); }
};

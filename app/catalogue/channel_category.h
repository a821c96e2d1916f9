#pragma once

#include <QString>

#include "catalogue/row_record.h"
#include "catalogue/table_info.h"

namespace torvane {

// A row of `channel_categories` (categories of all three kinds; `type` is the stored kind name).
// An immutable value once read; equality compares every field, `id` included.
struct ChannelCategory {
  static constexpr const char* kName = "ChannelCategory";

  qint64 id = 0;
  QString categoryId;
  QString categoryName;
  QString parentId;
  QString type;
  bool isHidden = false;

  static constexpr auto fields() {
    return std::make_tuple(fieldDef("id", "id", &ChannelCategory::id),
                           fieldDef("categoryId", "category_id", &ChannelCategory::categoryId),
                           fieldDef("categoryName", "category_name", &ChannelCategory::categoryName),
                           fieldDef("parentId", "parent_id", &ChannelCategory::parentId),
                           fieldDef("type", "type", &ChannelCategory::type),
                           fieldDef("isHidden", "is_hidden", &ChannelCategory::isHidden));
  }
  static const TableInfo& table();

  bool operator==(const ChannelCategory&) const = default;
  QString toString() const { return recordText(*this); }
  Json toJson() const { return recordJson(*this); }
  ColumnValues toColumns() const { return recordColumns(*this); }
  // Reads the statement's current row by column name ("prefix.column" when a prefix is given).
  static ChannelCategory read(const SqliteStatement& row, const QString& prefix = {});
};

inline size_t qHash(const ChannelCategory& row, size_t seed = 0) {
  return recordHash(row, seed);
}

}  // namespace torvane

// Relocatable: QList grows by moving bytes, not element by element.
Q_DECLARE_TYPEINFO(torvane::ChannelCategory, Q_RELOCATABLE_TYPE);

namespace torvane {

ChannelCategory mapCategoryRow(const SqliteStatement& row, const QString& prefix = {});

}  // namespace torvane

template <>
struct std::hash<torvane::ChannelCategory> {
  size_t operator()(const torvane::ChannelCategory& row) const { return torvane::qHash(row); }
};

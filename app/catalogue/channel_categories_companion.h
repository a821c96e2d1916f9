#pragma once

#include <QString>
#include <optional>

#include "catalogue/row_record.h"
#include "catalogue/table_info.h"

namespace torvane {

// A partial row of `channel_categories`: each column absent or present with a value. An insert names only the
// present columns (the others take their defaults); an update sets only the present ones.
struct ChannelCategoriesCompanion {
  static constexpr const char* kName = "ChannelCategoriesCompanion";

  std::optional<qint64> id;
  std::optional<QString> categoryId;
  std::optional<QString> categoryName;
  std::optional<QString> parentId;
  std::optional<QString> type;
  std::optional<bool> isHidden;

  static constexpr auto fields() {
    return std::make_tuple(
        fieldDef("id", "id", &ChannelCategoriesCompanion::id),
        fieldDef("categoryId", "category_id", &ChannelCategoriesCompanion::categoryId),
        fieldDef("categoryName", "category_name", &ChannelCategoriesCompanion::categoryName),
        fieldDef("parentId", "parent_id", &ChannelCategoriesCompanion::parentId),
        fieldDef("type", "type", &ChannelCategoriesCompanion::type),
        fieldDef("isHidden", "is_hidden", &ChannelCategoriesCompanion::isHidden));
  }
  static const TableInfo& table();

  bool operator==(const ChannelCategoriesCompanion&) const = default;
  QString toString() const { return companionText(*this); }
  // The present columns in column order.
  ColumnValues toColumns() const { return companionColumns(*this); }
};

}  // namespace torvane

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/sql_value.h"

namespace torvane {

// A column: its SQL name, kind and the full definition that follows the name in CREATE TABLE
// and ALTER TABLE ... ADD COLUMN.
struct ColumnInfo {
  const char* name;
  ColumnType type;
  const char* definition;
};

// A table description: SQL name, columns in order, primary key {id}. All SQL text built from it
// quotes these constant names; values are always bound.
struct TableInfo {
  const char* name;
  std::vector<ColumnInfo> columns;

  const ColumnInfo* column(std::string_view columnName) const;
  // The column, or DatabaseError when the table has no such column.
  const ColumnInfo& requireColumn(std::string_view columnName) const;
  std::string createSql() const;
  std::string addColumnSql(std::string_view columnName) const;
  // `"a", "b", ...` of every column in order.
  std::string columnList() const;
};

// `"name"` (the names here are our own constants; a quote inside would be doubled).
std::string quoteIdentifier(std::string_view name);

}  // namespace torvane

/*
 * Builds the schema SQL of a table from its description. Column lookups go by exact name, and
 * identifiers pass through quoteIdentifier, while column definitions enter the text as written.
 */
#include "catalogue/table_info.h"

#include "catalogue/database_error.h"

namespace torvane {

std::string quoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    // Doubling is SQL's escape inside a quoted identifier: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

const ColumnInfo* TableInfo::column(std::string_view columnName) const {
  for (const ColumnInfo& c : columns) {
    if (columnName == c.name) return &c;
  }
  return nullptr;
}

// The reference points into `columns`, so it holds only as long as that vector is unchanged.
const ColumnInfo& TableInfo::requireColumn(std::string_view columnName) const {
  if (const ColumnInfo* c = column(columnName)) return *c;
  throw DatabaseError("Table " + std::string(name) + " has no column " + std::string(columnName));
}

// IF NOT EXISTS leaves an existing table as it is; a column it lacks has to come through
// addColumnSql.
std::string TableInfo::createSql() const {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + quoteIdentifier(name) + " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) sql += ", ";
    sql += quoteIdentifier(columns[i].name) + " " + columns[i].definition;
  }
  sql += ")";
  return sql;
}

std::string TableInfo::addColumnSql(std::string_view columnName) const {
  const ColumnInfo& c = requireColumn(columnName);
  return "ALTER TABLE " + quoteIdentifier(name) + " ADD COLUMN " + quoteIdentifier(c.name) + " " +
         c.definition;
}

std::string TableInfo::columnList() const {
  std::string list;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) list += ", ";
    list += quoteIdentifier(columns[i].name);
  }
  return list;
}

}  // namespace torvane

/*
 * Renders a table description as SQL text: the create statement, the statement for one added
 * column, and the column list, with names quoted and definitions copied verbatim.
 */
#include "catalogue/table_spec.h"

#include "catalogue/database_error.h"

namespace torvane {

std::string quoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) {
    // An embedded quote is written twice, so it cannot end the identifier early.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

// Compares the text, case included, and returns the first match; the pointer is into `columns` and
// is null when nothing matches.
const ColumnSpec* TableSpec::column(std::string_view columnName) const {
  for (const ColumnSpec& c : columns) {
    if (columnName == c.name) return &c;
  }
  return nullptr;
}

const ColumnSpec& TableSpec::requireColumn(std::string_view columnName) const {
  if (const ColumnSpec* c = column(columnName)) return *c;
  throw DatabaseError("Table " + std::string(name) + " has no column " + std::string(columnName));
}

std::string TableSpec::createSql() const {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + quoteIdentifier(name) + " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) sql += ", ";
    sql += quoteIdentifier(columns[i].name) + " " + columns[i].definition;
  }
  sql += ")";
  return sql;
}

// The lookup comes first, so an unknown name throws before any SQL is built.
std::string TableSpec::addColumnSql(std::string_view columnName) const {
  const ColumnSpec& c = requireColumn(columnName);
  return "ALTER TABLE " + quoteIdentifier(name) + " ADD COLUMN " + quoteIdentifier(c.name) + " " + c.definition;
}

std::string TableSpec::columnList() const {
  std::string list;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i) list += ", ";
    list += quoteIdentifier(columns[i].name);
  }
  return list;
}

}  // namespace torvane

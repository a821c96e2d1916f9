/*
 * Turns table descriptions, queries and column values into SQL statements and runs them on the
 * given connection. Column names are looked up in the description before they enter the text, and
 * values go in through numbered parameters. The text and the binding are built in separate passes,
 * so both must count parameters in the same order. BatchInserter keeps its prepared statements
 * between rows, while the free functions prepare a new one per call.
 */
#include "catalogue/table_statements.h"

#include "catalogue/database_error.h"

namespace torvane {

namespace {

const char* insertVerb(InsertMode mode) {
  switch (mode) {
    case InsertMode::insertOrReplace:
      return "INSERT OR REPLACE INTO ";
    case InsertMode::insertOrIgnore:
      return "INSERT OR IGNORE INTO ";
    case InsertMode::insert:
      break;
  }
  return "INSERT INTO ";
}

// Columns a and b of table t give INSERT INTO "t" ("a", "b") VALUES (?1, ?2), so callers bind
// value i to parameter i + 1.
std::string insertSql(const TableInfo& table, const ColumnValues& values, InsertMode mode) {
  std::string sql = insertVerb(mode) + quoteIdentifier(table.name);
  // SQLite does not accept an empty column list, so a row without values needs this form.
  if (values.empty()) return sql + " DEFAULT VALUES";
  std::string names;
  std::string marks;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) {
      names += ", ";
      marks += ", ";
    }
    names += quoteIdentifier(table.requireColumn(values[i].column).name);
    marks += '?';
    marks += std::to_string(i + 1);
  }
  return sql + " (" + names + ") VALUES (" + marks + ")";
}

// Takes `next` by reference so the caller can go on numbering after the last term. No terms add no
// WHERE, and the statement then covers the whole table.
void appendWhere(std::string& sql, const TableInfo& table, const std::vector<EqualityTerm>& where,
                 int& next) {
  for (size_t i = 0; i < where.size(); ++i) {
    sql += i ? " AND " : " WHERE ";
    sql += quoteIdentifier(table.requireColumn(where[i].column).name) + " = ?" + std::to_string(next++);
  }
}

}  // namespace

int resultColumn(const SqliteStatement& statement, std::string_view name) {
  for (int c = 0; c < statement.columnCount(); ++c) {
    if (name == statement.columnName(c)) return c;
  }
  throw DatabaseError("Result has no column " + std::string(name));
}

// SQLite's usual type affinity would store many mismatched values without complaint, so the type
// is checked here, before anything is written.
void checkColumnValues(const TableInfo& table, const ColumnValues& values) {
  for (const ColumnValue& value : values) {
    const ColumnInfo& column = table.requireColumn(value.column);
    if (!valueFitsColumn(value.value, column.type)) {
      throw DatabaseError(std::string("Value of the wrong type for column ") + table.name + "." +
                          column.name);
    }
  }
}

SqliteStatement prepareSelect(SqliteConnection& connection, const TableInfo& table,
                              const SelectQuery& query) {
  // Naming the columns rather than using * ties the result order to the description, whatever
  // order the table in the file has.
  std::string sql = "SELECT " + table.columnList() + " FROM " + quoteIdentifier(table.name);
  int next = 1;
  appendWhere(sql, table, query.where, next);
  for (size_t i = 0; i < query.orderBy.size(); ++i) {
    sql += i ? ", " : " ORDER BY ";
    sql += quoteIdentifier(table.requireColumn(query.orderBy[i].column).name);
    sql += query.orderBy[i].descending ? " DESC" : " ASC";
  }
  // With two WHERE terms `next` is 3 here, so the limit is ?3 and the offset ?4.
  const int limitIndex = next;
  if (query.limit) {
    sql += " LIMIT ?" + std::to_string(next++);
    // SQLite's grammar allows OFFSET only after LIMIT, so an offset without a limit is left out,
    // here and in the binding below.
    if (query.offset) sql += " OFFSET ?" + std::to_string(next++);
  }
  SqliteStatement statement = connection.prepare(sql);
  for (size_t i = 0; i < query.where.size(); ++i) statement.bind(int(i + 1), query.where[i].value);
  if (query.limit) {
    statement.bind(limitIndex, *query.limit);
    if (query.offset) statement.bind(limitIndex + 1, *query.offset);
  }
  return statement;
}

qint64 updateRows(SqliteConnection& connection, const TableInfo& table,
                  const std::vector<EqualityTerm>& where, const ColumnValues& values) {
  // An empty SET list is not valid SQL.
  if (values.empty()) return 0;
  // This also proves that the column names exist, which is why the SET loop can quote them without
  // another lookup.
  checkColumnValues(table, values);
  std::string sql = "UPDATE " + quoteIdentifier(table.name) + " SET ";
  int next = 1;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) sql += ", ";
    sql += quoteIdentifier(values[i].column) + " = ?" + std::to_string(next++);
  }
  appendWhere(sql, table, where, next);
  SqliteStatement statement = connection.prepare(sql);
  // Same order as the text: the SET values first, then the WHERE terms. Two values and one term
  // take ?1, ?2 and ?3.
  int index = 1;
  for (const ColumnValue& value : values) statement.bind(index++, value.value);
  for (const EqualityTerm& term : where) statement.bind(index++, term.value);
  statement.run();
  return connection.changes();
}

qint64 insertRow(SqliteConnection& connection, const TableInfo& table, const ColumnValues& values,
                 InsertMode mode) {
  checkColumnValues(table, values);
  SqliteStatement statement = connection.prepare(insertSql(table, values, mode));
  for (size_t i = 0; i < values.size(); ++i) statement.bind(int(i + 1), values[i].value);
  statement.run();
  return connection.lastInsertRowId();
}

qint64 deleteAllRows(SqliteConnection& connection, const TableInfo& table) {
  SqliteStatement statement = connection.prepare("DELETE FROM " + quoteIdentifier(table.name));
  statement.run();
  return connection.changes();
}

QList<QVariantMap> rawSelectRows(SqliteConnection& connection, std::string_view sql) {
  SqliteStatement statement = connection.prepare(sql);
  const int count = statement.columnCount();
  QStringList names;
  for (int c = 0; c < count; ++c) names.push_back(QString::fromUtf8(statement.columnName(c)));
  QList<QVariantMap> rows;
  while (statement.step()) {
    QVariantMap row;
    for (int c = 0; c < count; ++c) {
      const SqlValue value = statement.value(c);
      // At most one of the three alternatives below matches; for a value of another kind, such as
      // NULL, v stays invalid.
      QVariant v;
      if (const auto* i = std::get_if<qint64>(&value)) v = *i;
      if (const auto* d = std::get_if<double>(&value)) v = *d;
      if (const auto* s = std::get_if<QString>(&value)) v = *s;
      // When two result columns share a name, the later one overwrites the earlier.
      row.insert(names[c], v);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

BatchInserter::BatchInserter(SqliteConnection& connection, const TableInfo& table, InsertMode mode)
    : connection_(connection), table_(table), mode_(mode) {}

void BatchInserter::add(const ColumnValues& values) {
  checkColumnValues(table_, values);
  // The key holds the column names in order, as in "a,b,". Order matters because values are bound
  // by position: the same columns in another order get a statement of their own.
  std::string key;
  for (const ColumnValue& value : values) {
    key += value.column;
    key += ',';
  }
  auto it = statements_.find(key);
  if (it == statements_.end()) {
    // The statement is prepared before the map is touched, so a failed prepare leaves no entry
    // behind.
    it = statements_.emplace(key, connection_.prepare(insertSql(table_, values, mode_))).first;
  }
  SqliteStatement& statement = it->second;
  for (size_t i = 0; i < values.size(); ++i) statement.bind(int(i + 1), values[i].value);
  // The reset makes the cached statement ready to be bound again for the next row with this key.
  statement.runAndReset();
}

}  // namespace torvane

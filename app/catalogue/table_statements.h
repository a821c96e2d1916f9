#pragma once

// Statements built from the table descriptions. These run on a handle's worker (inside a job);
// every value is bound as a parameter and only constant names enter the SQL text.

#include <QList>
#include <QVariantMap>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catalogue/row_list.h"
#include "catalogue/row_record.h"
#include "catalogue/select_query.h"
#include "catalogue/sqlite_connection.h"
#include "catalogue/table_info.h"
#include "catalogue/title_order.h"

namespace torvane {

enum class InsertMode { insert, insertOrReplace, insertOrIgnore };

// Prepares a select of every column of `table` (in column order) and binds the query's values.
SqliteStatement prepareSelect(SqliteConnection& connection, const TableInfo& table, const SelectQuery& query);

// The index of the result column named `name`; throws DatabaseError when there is none.
int resultColumn(const SqliteStatement& statement, std::string_view name);

template <typename R>
QList<R> selectRows(SqliteConnection& connection, const SelectQuery& query) {
  SqliteStatement statement = prepareSelect(connection, R::table(), query);
  RecordReader<R> reader(statement);
  QList<R> rows;
  while (statement.step()) rows.push_back(reader.read(statement));
  return rows;
}

// selectRows folded to one row per title in the same pass: a row whose title key (the text of
// `keyColumn`, or "row:" + its id when that text is empty) was already seen is skipped before it is
// built. The first row of each key wins, in the select's order.
template <typename R>
QList<R> selectUniqueRows(SqliteConnection& connection, const SelectQuery& query, const char* keyColumn) {
  SqliteStatement statement = prepareSelect(connection, R::table(), query);
  RecordReader<R> reader(statement);
  const int keyIndex = resultColumn(statement, keyColumn);
  const int idIndex = resultColumn(statement, "id");
  std::unordered_set<std::string> seen;
  QList<R> rows;
  std::string key;
  while (statement.step()) {
    const std::string_view text = statement.textView(keyIndex);
    if (text.empty()) {
      key = "row:" + std::to_string(statement.integer(idIndex));
    } else {
      key.assign(text);
    }
    if (!seen.insert(key).second) continue;
    rows.push_back(reader.read(statement));
  }
  return rows;
}

// Leaves the positions of a folded list as they are (see selectSortedUniqueRowList).
struct KeepFoldedOrder {
  template <typename Rows>
  void operator()(const Rows&, std::vector<qsizetype>&) const {}
};

// The select of `where` in the order of one text column, folded to one row per title like
// selectUniqueRows, then (optionally) reordered by `thenOrder(rows, positions)`, which may permute
// the positions of the kept rows in `rows` (CompactRows<R>). SQLite's sort of whole rows costs
// ~200 ms on a full catalogue, so the rows are read in one scan into compact storage; their order
// and folding come from compact byte keys (the collation's byte order, equal keys in id order).
template <typename R, typename ThenOrder = KeepFoldedOrder>
RowList<R> selectSortedUniqueRowList(SqliteConnection& connection, std::vector<EqualityTerm> where,
                                     OrderTerm order, const char* keyColumn, ThenOrder thenOrder = {}) {
  const int orderField = fieldIndex<R>(order.column);
  const int keyField = fieldIndex<R>(keyColumn);
  const int idField = fieldIndex<R>("id");
  if (!isTextField<R>(orderField) || !isTextField<R>(keyField) || idField < 0) {
    throw DatabaseError("A sorted read needs text order and key columns");
  }
  SelectQuery query;
  query.where = std::move(where);
  SqliteStatement statement = prepareSelect(connection, R::table(), query);
  const auto columns = findFieldColumns<R>(statement);
  auto rows = std::make_shared<CompactRows<R>>();
  while (statement.step()) rows->append(statement, columns);

  TitleOrder titles(size_t(rows->size()));
  for (qsizetype p = 0; p < rows->size(); ++p) {
    titles.add(rows->integer(p, size_t(idField)), rows->text(p, size_t(orderField)),
               rows->text(p, size_t(keyField)));
  }
  std::vector<qsizetype> kept = titles.keptInOrder(order.descending);
  thenOrder(std::as_const(*rows), kept);
  return RowList<R>(std::move(rows), std::move(kept));
}

template <typename R, typename ThenOrder = KeepFoldedOrder>
QList<R> selectSortedUniqueRows(SqliteConnection& connection, std::vector<EqualityTerm> where,
                                OrderTerm order, const char* keyColumn, ThenOrder thenOrder = {}) {
  return selectSortedUniqueRowList<R>(connection, std::move(where), order, keyColumn, std::move(thenOrder))
      .toList();
}

// UPDATE of the present `values` on the rows `where` selects; the count of rows changed (0 and no
// statement when no value is present).
qint64 updateRows(SqliteConnection& connection, const TableInfo& table,
                  const std::vector<EqualityTerm>& where, const ColumnValues& values);

// One INSERT of the given columns (DEFAULT VALUES when none); the new row id.
qint64 insertRow(SqliteConnection& connection, const TableInfo& table, const ColumnValues& values,
                 InsertMode mode = InsertMode::insert);

qint64 deleteAllRows(SqliteConnection& connection, const TableInfo& table);

// Constant SELECT text without parameters; each row as a map from column name to value (NULL reads as
// an invalid QVariant, integers as qint64, reals as double, texts as QString).
QList<QVariantMap> rawSelectRows(SqliteConnection& connection, std::string_view sql);

// Inserts many rows with one prepared statement per distinct set of present columns, re-bound for
// each row. Runs in the caller's transaction; use it inside one for speed.
class BatchInserter {
 public:
  BatchInserter(SqliteConnection& connection, const TableInfo& table, InsertMode mode);
  void add(const ColumnValues& values);

 private:
  SqliteConnection& connection_;
  const TableInfo& table_;
  InsertMode mode_;
  std::map<std::string, SqliteStatement> statements_;
};

template <typename C>
void insertRows(SqliteConnection& connection, const std::vector<C>& rows, InsertMode mode) {
  BatchInserter inserter(connection, C::table(), mode);
  for (const C& row : rows) inserter.add(row.toColumns());
}

// Throws DatabaseError when a value does not fit its column's type or the column is unknown.
void checkColumnValues(const TableInfo& table, const ColumnValues& values);

}  // namespace torvane

#pragma once

// Statements built from the table descriptions. These run on a handle's worker (inside a job);
// every value is bound as a parameter and only constant names enter the SQL text.

#include <QList>
#include <QSet>
#include <QStringView>
#include <algorithm>
#include <deque>
#include <QVariantMap>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

#include "catalogue/row_record.h"
#include "catalogue/select_spec.h"
#include "catalogue/sqlite_connection.h"
#include "catalogue/table_spec.h"

namespace torvane {

enum class InsertMode { insert, insertOrReplace, insertOrIgnore };

// Prepares a select of every column of `table` (in column order) and binds the spec's values.
SqliteStatement prepareSelect(SqliteConnection& connection, const TableSpec& table, const SelectSpec& spec);

template <typename R>
QList<R> selectRows(SqliteConnection& connection, const SelectSpec& spec) {
  SqliteStatement statement = prepareSelect(connection, R::table(), spec);
  const RecordReader<R> reader(statement);
  QList<R> rows;
  while (statement.step()) rows.push_back(reader.read(statement));
  return rows;
}

// selectRows folded to one row per title in the same pass: a row whose title key (the text of
// `keyColumn`, or "row:" + its id when that text is empty) was already seen is skipped before it is
// built. The first row of each key wins, in the select's order.
template <typename R>
QList<R> selectUniqueRows(SqliteConnection& connection, const SelectSpec& spec, const char* keyColumn) {
  SqliteStatement statement = prepareSelect(connection, R::table(), spec);
  const RecordReader<R> reader(statement);
  int keyIndex = -1;
  int idIndex = -1;
  for (int c = 0; c < statement.columnCount(); ++c) {
    if (std::string_view(statement.columnName(c)) == keyColumn) keyIndex = c;
    if (std::string_view(statement.columnName(c)) == "id") idIndex = c;
  }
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

// Compares two texts in code point order: the order SQLite's default (BINARY) collation gives their
// UTF-8 bytes. Negative, 0 or positive.
int compareCodePoints(QStringView a, QStringView b);

// The select of `where` in the order of one text column, folded to one row per title like
// selectUniqueRows. SQLite's sort of whole rows costs ~200 ms on a full catalogue, so the rows are
// read in one scan and ordered here with the collation's byte order (equal keys in id order).
template <typename R>
QList<R> selectSortedUniqueRows(SqliteConnection& connection, std::vector<EqualityTerm> where, OrderTerm order,
                                const char* keyColumn) {
  QString R::*orderMember = nullptr;
  QString R::*keyMember = nullptr;
  forEachField<R>([&](const auto& def) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(R{}.*def.member)>, QString>) {
      if (std::string_view(def.column) == order.column) orderMember = def.member;
      if (std::string_view(def.column) == keyColumn) keyMember = def.member;
    }
  });
  if (!orderMember || !keyMember) {
    SelectSpec spec;
    spec.where = std::move(where);
    spec.orderBy = {order};
    return selectUniqueRows<R>(connection, spec, keyColumn);
  }
  SelectSpec spec;
  spec.where = std::move(where);
  QList<R> rows = selectRows<R>(connection, spec);
  // Sort (key, position) pairs: the comparisons stay in one contiguous array instead of the rows.
  std::vector<std::pair<QStringView, qsizetype>> sorted(size_t(rows.size()));
  const QList<R>& view = rows;
  for (qsizetype i = 0; i < view.size(); ++i) sorted[size_t(i)] = {QStringView(view[i].*orderMember), i};
  std::sort(sorted.begin(), sorted.end(), [descending = order.descending](const auto& a, const auto& b) {
    const int c = compareCodePoints(a.first, b.first);
    if (c != 0) return descending ? c > 0 : c < 0;
    return a.second < b.second;  // rows were read in id order
  });
  QSet<QStringView> seen;
  seen.reserve(rows.size());
  std::deque<QString> rowKeys;  // "row:<id>" of rows without a title id (stable addresses)
  std::vector<qsizetype> kept;
  kept.reserve(sorted.size());
  for (const auto& [orderKey, p] : sorted) {
    const QString& id = view[p].*keyMember;
    QStringView key = id;
    if (id.isEmpty()) key = rowKeys.emplace_back(QStringLiteral("row:") + QString::number(view[p].id));
    if (seen.contains(key)) continue;
    seen.insert(key);
    kept.push_back(p);
  }
  QList<R> result;
  result.reserve(qsizetype(kept.size()));
  for (qsizetype p : kept) result.push_back(std::move(rows[p]));
  return result;
}

// UPDATE of the present `values` on the rows `where` selects; the count of rows changed (0 and no
// statement when no value is present).
qint64 updateRows(SqliteConnection& connection, const TableSpec& table, const std::vector<EqualityTerm>& where,
                  const ColumnValues& values);

// One INSERT of the given columns (DEFAULT VALUES when none); the new row id.
qint64 insertRow(SqliteConnection& connection, const TableSpec& table, const ColumnValues& values,
                 InsertMode mode = InsertMode::insert);

qint64 deleteAllRows(SqliteConnection& connection, const TableSpec& table);

// Constant SELECT text without parameters; each row as a map from column name to value (NULL reads as
// an invalid QVariant, integers as qint64, reals as double, texts as QString).
QList<QVariantMap> rawSelectRows(SqliteConnection& connection, std::string_view sql);

// Inserts many rows with one prepared statement per distinct set of present columns, re-bound for
// each row. Runs in the caller's transaction; use it inside one for speed.
class BatchInserter {
 public:
  BatchInserter(SqliteConnection& connection, const TableSpec& table, InsertMode mode);
  void add(const ColumnValues& values);

 private:
  SqliteConnection& connection_;
  const TableSpec& table_;
  InsertMode mode_;
  std::map<std::string, SqliteStatement> statements_;
};

template <typename C>
void insertRows(SqliteConnection& connection, const std::vector<C>& rows, InsertMode mode) {
  BatchInserter inserter(connection, C::table(), mode);
  for (const C& row : rows) inserter.add(row.toColumns());
}

// Throws DatabaseError when a value does not fit its column's type or the column is unknown.
void checkColumnValues(const TableSpec& table, const ColumnValues& values);

}  // namespace torvane

#pragma once

#include <QString>
#include <QtGlobal>
#include <variant>
#include <vector>

namespace torvane {

// A value bound to or read from a statement. Booleans travel as the integers 0 and 1.
using SqlValue = std::variant<std::monostate, qint64, double, QString>;

// The declared kind of a column; every column of the catalogue is NOT NULL.
enum class ColumnType { text, integer, boolean };

struct ColumnValue {
  const char* column;
  SqlValue value;
};

// Values of columns in column order (a whole row, or the present columns of a partial row).
using ColumnValues = std::vector<ColumnValue>;

inline SqlValue sqlValue(const QString& v) {
  return v;
}
inline SqlValue sqlValue(qint64 v) {
  return v;
}
inline SqlValue sqlValue(bool v) {
  return qint64(v ? 1 : 0);
}

// Whether `value` may be written to a column of `type` (bool columns take only 0 and 1).
inline bool valueFitsColumn(const SqlValue& value, ColumnType type) {
  switch (type) {
    case ColumnType::text:
      return std::holds_alternative<QString>(value);
    case ColumnType::integer:
      return std::holds_alternative<qint64>(value);
    case ColumnType::boolean: {
      const qint64* v = std::get_if<qint64>(&value);
      return v && (*v == 0 || *v == 1);
    }
  }
  return false;
}

}  // namespace torvane

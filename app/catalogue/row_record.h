#pragma once

// Shared machinery of the row records and partial rows: each one lists its fields once
// (`fields()`: field name, column name, member) and these templates derive the text form,
// JSON form, hash, column values and the read by column name from that list.

#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <tuple>

#include "catalogue/database_error.h"
#include "catalogue/sql_value.h"
#include "catalogue/sqlite_statement.h"
#include "catalogue/text_pool.h"
#include "platform/json.h"

namespace torvane {

template <typename Owner, typename T>
struct FieldDef {
  const char* field;
  const char* column;
  T Owner::*member;
};

template <typename Owner, typename T>
constexpr FieldDef<Owner, T> fieldDef(const char* field, const char* column, T Owner::*member) {
  return {field, column, member};
}

namespace row_detail {

inline QString valueText(const QString& v) {
  return v;
}
inline QString valueText(qint64 v) {
  return QString::number(v);
}
inline QString valueText(bool v) {
  return v ? QStringLiteral("true") : QStringLiteral("false");
}

inline Json jsonValue(const QString& v) {
  return toStdString(v);
}
inline Json jsonValue(qint64 v) {
  return v;
}
inline Json jsonValue(bool v) {
  return v;
}

template <typename T>
T readColumn(const SqliteStatement& statement, int column, TextPool& pool) {
  if constexpr (std::is_same_v<T, QString>) {
    return pool.text(statement.textView(column));
  } else if constexpr (std::is_same_v<T, bool>) {
    return statement.integer(column) != 0;
  } else {
    return statement.integer(column);
  }
}

}  // namespace row_detail

template <typename R, typename F>
void forEachField(F&& f) {
  std::apply([&](const auto&... def) { (f(def), ...); }, R::fields());
}

template <typename R>
constexpr size_t fieldCount() {
  return std::tuple_size_v<decltype(R::fields())>;
}

// "Name(field: value, ...)".
template <typename R>
QString recordText(const R& record) {
  QString text = QString::fromLatin1(R::kName) + u'(';
  bool first = true;
  forEachField<R>([&](const auto& def) {
    if (!first) text += QStringLiteral(", ");
    first = false;
    text += QString::fromLatin1(def.field) + QStringLiteral(": ") + row_detail::valueText(record.*def.member);
  });
  return text + u')';
}

template <typename R>
Json recordJson(const R& record) {
  Json json = Json::object();
  forEachField<R>([&](const auto& def) { json[def.field] = row_detail::jsonValue(record.*def.member); });
  return json;
}

template <typename R>
size_t recordHash(const R& record, size_t seed) {
  forEachField<R>([&](const auto& def) {
    const auto& value = record.*def.member;
    size_t h;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, QString>) {
      h = qHash(value);
    } else {
      h = std::hash<std::remove_cvref_t<decltype(value)>>()(value);
    }
    seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
  });
  return seed;
}

template <typename R>
ColumnValues recordColumns(const R& record) {
  ColumnValues values;
  values.reserve(fieldCount<R>());
  forEachField<R>([&](const auto& def) { values.push_back({def.column, sqlValue(record.*def.member)}); });
  return values;
}

// The result column of each field of R, found by name ("prefix.column" when a prefix is given);
// throws DatabaseError when one is missing.
template <typename R>
std::array<int, fieldCount<R>()> findFieldColumns(const SqliteStatement& statement,
                                                  const QString& prefix = {}) {
  const std::string lead = prefix.isEmpty() ? std::string() : prefix.toStdString() + ".";
  std::array<int, fieldCount<R>()> columns{};
  size_t i = 0;
  forEachField<R>([&](const auto& def) {
    const std::string wanted = lead + def.column;
    int found = -1;
    for (int c = 0; c < statement.columnCount(); ++c) {
      if (wanted == statement.columnName(c)) {
        found = c;
        break;
      }
    }
    if (found < 0) throw DatabaseError("Result has no column " + wanted);
    columns[i++] = found;
  });
  return columns;
}

// The index of the field of R stored in `column`, or -1.
template <typename R>
int fieldIndex(std::string_view column) {
  int index = -1;
  int i = 0;
  forEachField<R>([&](const auto& def) {
    if (index < 0 && column == def.column) index = i;
    ++i;
  });
  return index;
}

// Whether field `index` of R holds text.
template <typename R>
bool isTextField(int index) {
  bool text = false;
  int i = 0;
  forEachField<R>([&](const auto& def) {
    if (i++ == index) text = std::is_same_v<std::remove_cvref_t<decltype(R{}.*def.member)>, QString>;
  });
  return text;
}

template <typename R>
[[noreturn]] void throwNullColumn(size_t field) {
  const char* column = "";
  size_t i = 0;
  forEachField<R>([&](const auto& def) {
    if (i++ == field) column = def.column;
  });
  throw DatabaseError(std::string("NULL in column ") + column + " of a " + R::kName + " row");
}

// Reads records from one result, with the field columns resolved once per statement. Repeated
// texts of a column come back as copies of one QString (see TextPool).
template <typename R>
class RecordReader {
 public:
  RecordReader(const SqliteStatement& statement, const QString& prefix = {})
      : columns_(findFieldColumns<R>(statement, prefix)) {}

  // Reads the current row; a NULL in any column fails the read.
  R read(const SqliteStatement& statement) {
    R record{};
    size_t i = 0;
    forEachField<R>([&](const auto& def) {
      const int column = columns_[i];
      if (statement.isNull(column)) throwNullColumn<R>(i);
      using T = std::remove_cvref_t<decltype(record.*def.member)>;
      record.*def.member = row_detail::readColumn<T>(statement, column, pools_[i]);
      ++i;
    });
    return record;
  }

 private:
  std::array<int, fieldCount<R>()> columns_{};
  std::array<TextPool, fieldCount<R>()> pools_{};  // used by the text fields
};

// Partial rows: every member is std::optional (absent or present with a value).

template <typename C>
QString companionText(const C& companion) {
  QString text = QString::fromLatin1(C::kName) + u'(';
  bool first = true;
  forEachField<C>([&](const auto& def) {
    if (!first) text += QStringLiteral(", ");
    first = false;
    const auto& value = companion.*def.member;
    text +=
        QString::fromLatin1(def.field) + QStringLiteral(": ") +
        (value ? QStringLiteral("Value(") + row_detail::valueText(*value) + u')' : QStringLiteral("absent"));
  });
  return text + u')';
}

// The present columns, in column order.
template <typename C>
ColumnValues companionColumns(const C& companion) {
  ColumnValues values;
  forEachField<C>([&](const auto& def) {
    const auto& value = companion.*def.member;
    if (value) values.push_back({def.column, sqlValue(*value)});
  });
  return values;
}

}  // namespace torvane

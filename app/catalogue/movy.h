#pragma once

#include <QString>

#include "catalogue/row_record.h"
#include "catalogue/table_info.h"

namespace torvane {

// A row of `movies`: one movie in one of its categories.
// An immutable value once read; equality compares every field, `id` included.
struct Movy {
  static constexpr const char* kName = "Movy";

  qint64 id = 0;
  QString name;
  QString streamId;
  QString streamIcon;
  QString rating;
  QString categoryId;
  QString added;
  bool isFavourite = false;
  bool isWatched = false;
  qint64 watchProgress = 0;
  qint64 watchDuration = 0;
  qint64 lastWatchedAt = 0;

  static constexpr auto fields() {
    return std::make_tuple(
        fieldDef("id", "id", &Movy::id), fieldDef("name", "name", &Movy::name),
        fieldDef("streamId", "stream_id", &Movy::streamId),
        fieldDef("streamIcon", "stream_icon", &Movy::streamIcon), fieldDef("rating", "rating", &Movy::rating),
        fieldDef("categoryId", "category_id", &Movy::categoryId), fieldDef("added", "added", &Movy::added),
        fieldDef("isFavourite", "is_favourite", &Movy::isFavourite),
        fieldDef("isWatched", "is_watched", &Movy::isWatched),
        fieldDef("watchProgress", "watch_progress", &Movy::watchProgress),
        fieldDef("watchDuration", "watch_duration", &Movy::watchDuration),
        fieldDef("lastWatchedAt", "last_watched_at", &Movy::lastWatchedAt));
  }
  static const TableInfo& table();

  bool operator==(const Movy&) const = default;
  QString toString() const { return recordText(*this); }
  Json toJson() const { return recordJson(*this); }
  ColumnValues toColumns() const { return recordColumns(*this); }
  // Reads the statement's current row by column name ("prefix.column" when a prefix is given).
  static Movy read(const SqliteStatement& row, const QString& prefix = {});
};

inline size_t qHash(const Movy& row, size_t seed = 0) {
  return recordHash(row, seed);
}

}  // namespace torvane

// Relocatable: QList grows by moving bytes, not element by element.
Q_DECLARE_TYPEINFO(torvane::Movy, Q_RELOCATABLE_TYPE);

namespace torvane {

Movy mapMovieRow(const SqliteStatement& row, const QString& prefix = {});

}  // namespace torvane

template <>
struct std::hash<torvane::Movy> {
  size_t operator()(const torvane::Movy& row) const { return torvane::qHash(row); }
};

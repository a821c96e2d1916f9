#pragma once

#include <QString>
#include <optional>

#include "catalogue/row_record.h"
#include "catalogue/table_info.h"

namespace torvane {

// A partial row of `movies`: each column absent or present with a value. An insert names only the
// present columns (the others take their defaults); an update sets only the present ones.
struct MoviesCompanion {
  static constexpr const char* kName = "MoviesCompanion";

  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<QString> streamId;
  std::optional<QString> streamIcon;
  std::optional<QString> rating;
  std::optional<QString> categoryId;
  std::optional<QString> added;
  std::optional<bool> isFavourite;
  std::optional<bool> isWatched;
  std::optional<qint64> watchProgress;
  std::optional<qint64> watchDuration;
  std::optional<qint64> lastWatchedAt;

  static constexpr auto fields() {
    return std::make_tuple(fieldDef("id", "id", &MoviesCompanion::id),
                           fieldDef("name", "name", &MoviesCompanion::name),
                           fieldDef("streamId", "stream_id", &MoviesCompanion::streamId),
                           fieldDef("streamIcon", "stream_icon", &MoviesCompanion::streamIcon),
                           fieldDef("rating", "rating", &MoviesCompanion::rating),
                           fieldDef("categoryId", "category_id", &MoviesCompanion::categoryId),
                           fieldDef("added", "added", &MoviesCompanion::added),
                           fieldDef("isFavourite", "is_favourite", &MoviesCompanion::isFavourite),
                           fieldDef("isWatched", "is_watched", &MoviesCompanion::isWatched),
                           fieldDef("watchProgress", "watch_progress", &MoviesCompanion::watchProgress),
                           fieldDef("watchDuration", "watch_duration", &MoviesCompanion::watchDuration),
                           fieldDef("lastWatchedAt", "last_watched_at", &MoviesCompanion::lastWatchedAt));
  }
  static const TableInfo& table();

  bool operator==(const MoviesCompanion&) const = default;
  QString toString() const { return companionText(*this); }
  // The present columns in column order.
  ColumnValues toColumns() const { return companionColumns(*this); }
};

}  // namespace torvane

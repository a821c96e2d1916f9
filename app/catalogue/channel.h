#pragma once

#include <QString>

#include "catalogue/row_record.h"
#include "catalogue/table_info.h"

namespace torvane {

// A row of `channels`: one live stream item.
// An immutable value once read; equality compares every field, `id` included.
struct Channel {
  static constexpr const char* kName = "Channel";

  qint64 id = 0;
  QString streamId;
  QString name;
  QString streamIcon;
  QString categoryId;
  QString categoryName;
  QString directSource;
  qint64 tvArchive = 0;
  qint64 epgChannelId = 0;
  bool isFavourite = false;

  static constexpr auto fields() {
    return std::make_tuple(
        fieldDef("id", "id", &Channel::id), fieldDef("streamId", "stream_id", &Channel::streamId),
        fieldDef("name", "name", &Channel::name), fieldDef("streamIcon", "stream_icon", &Channel::streamIcon),
        fieldDef("categoryId", "category_id", &Channel::categoryId),
        fieldDef("categoryName", "category_name", &Channel::categoryName),
        fieldDef("directSource", "direct_source", &Channel::directSource),
        fieldDef("tvArchive", "tv_archive", &Channel::tvArchive),
        fieldDef("epgChannelId", "epg_channel_id", &Channel::epgChannelId),
        fieldDef("isFavourite", "is_favourite", &Channel::isFavourite));
  }
  static const TableInfo& table();

  bool operator==(const Channel&) const = default;
  QString toString() const { return recordText(*this); }
  Json toJson() const { return recordJson(*this); }
  ColumnValues toColumns() const { return recordColumns(*this); }
  // Reads the statement's current row by column name ("prefix.column" when a prefix is given).
  static Channel read(const SqliteStatement& row, const QString& prefix = {});
};

inline size_t qHash(const Channel& row, size_t seed = 0) {
  return recordHash(row, seed);
}

}  // namespace torvane

// Relocatable: QList grows by moving bytes, not element by element.
Q_DECLARE_TYPEINFO(torvane::Channel, Q_RELOCATABLE_TYPE);

namespace torvane {

Channel mapChannelRow(const SqliteStatement& row, const QString& prefix = {});

}  // namespace torvane

template <>
struct std::hash<torvane::Channel> {
  size_t operator()(const torvane::Channel& row) const { return torvane::qHash(row); }
};

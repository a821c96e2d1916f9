#pragma once

#include <QString>
#include <optional>

#include "catalogue/row_record.h"
#include "catalogue/table_info.h"

namespace torvane {

// A partial row of `channels`: each column absent or present with a value. An insert names only the
// present columns (the others take their defaults); an update sets only the present ones.
struct ChannelsCompanion {
  static constexpr const char* kName = "ChannelsCompanion";

  std::optional<qint64> id;
  std::optional<QString> streamId;
  std::optional<QString> name;
  std::optional<QString> streamIcon;
  std::optional<QString> categoryId;
  std::optional<QString> categoryName;
  std::optional<QString> directSource;
  std::optional<qint64> tvArchive;
  std::optional<qint64> epgChannelId;
  std::optional<bool> isFavourite;

  static constexpr auto fields() {
    return std::make_tuple(fieldDef("id", "id", &ChannelsCompanion::id),
                           fieldDef("streamId", "stream_id", &ChannelsCompanion::streamId),
                           fieldDef("name", "name", &ChannelsCompanion::name),
                           fieldDef("streamIcon", "stream_icon", &ChannelsCompanion::streamIcon),
                           fieldDef("categoryId", "category_id", &ChannelsCompanion::categoryId),
                           fieldDef("categoryName", "category_name", &ChannelsCompanion::categoryName),
                           fieldDef("directSource", "direct_source", &ChannelsCompanion::directSource),
                           fieldDef("tvArchive", "tv_archive", &ChannelsCompanion::tvArchive),
                           fieldDef("epgChannelId", "epg_channel_id", &ChannelsCompanion::epgChannelId),
                           fieldDef("isFavourite", "is_favourite", &ChannelsCompanion::isFavourite));
  }
  static const TableInfo& table();

  bool operator==(const ChannelsCompanion&) const = default;
  QString toString() const { return companionText(*this); }
  // The present columns in column order.
  ColumnValues toColumns() const { return companionColumns(*this); }
};

}  // namespace torvane

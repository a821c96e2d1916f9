/*
 * Ties the ChannelCategory record to its table and reads it from statement rows.
 */
#include "catalogue/channel_category.h"

#include "catalogue/catalogue_schema.h"

namespace torvane {

const TableInfo& ChannelCategory::table() {
  return channelCategoriesTable();
}

ChannelCategory ChannelCategory::read(const SqliteStatement& row, const QString& prefix) {
  // The reader is built anew for each row read this way.
  return RecordReader<ChannelCategory>(row, prefix).read(row);
}

ChannelCategory mapCategoryRow(const SqliteStatement& row, const QString& prefix) {
  return ChannelCategory::read(row, prefix);
}

}  // namespace torvane

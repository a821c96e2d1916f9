/*
 * Ties the Channel record to its table and reads it from statement rows.
 */
#include "catalogue/channel.h"

#include "catalogue/catalogue_schema.h"

namespace torvane {

const TableInfo& Channel::table() {
  return channelsTable();
}

Channel Channel::read(const SqliteStatement& row, const QString& prefix) {
  // Builds a new reader on each call.
  return RecordReader<Channel>(row, prefix).read(row);
}

Channel mapChannelRow(const SqliteStatement& row, const QString& prefix) {
  return Channel::read(row, prefix);
}

}  // namespace torvane

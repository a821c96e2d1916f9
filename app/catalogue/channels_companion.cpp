/*
 * Ties the partial channel row to the channels table description.
 */
#include "catalogue/channels_companion.h"

#include "catalogue/catalogue_schema.h"

namespace torvane {

const TableInfo& ChannelsCompanion::table() {
  return channelsTable();
}

}  // namespace torvane

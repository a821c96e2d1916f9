/*
 * Ties the partial category row to the channel_categories table description.
 */
#include "catalogue/channel_categories_companion.h"

#include "catalogue/catalogue_schema.h"

namespace torvane {

const TableInfo& ChannelCategoriesCompanion::table() {
  return channelCategoriesTable();
}

}  // namespace torvane

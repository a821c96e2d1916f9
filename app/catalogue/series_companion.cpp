/*
 * Ties the partial row to the shared series table description.
 */
#include "catalogue/series_companion.h"

#include "catalogue/catalogue_schema.h"

namespace torvane {

const TableInfo& SeriesCompanion::table() {
  return seriesTable();
}

}  // namespace torvane

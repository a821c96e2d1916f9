/*
 * Gives partial movie rows the same table description as Movy.
 */
#include "catalogue/movies_companion.h"

#include "catalogue/catalogue_schema.h"

namespace torvane {

const TableInfo& MoviesCompanion::table() {
  return moviesTable();
}

}  // namespace torvane

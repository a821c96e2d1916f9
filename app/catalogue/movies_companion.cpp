#include "catalogue/movies_companion.h"

#include "catalogue/catalogue_schema.h"

namespace torvane {

const TableSpec& MoviesCompanion::table() { return moviesTable(); }

}  // namespace torvane

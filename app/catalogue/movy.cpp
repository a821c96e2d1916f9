/*
 * Ties Movy to its table description and reads single rows.
 */
#include "catalogue/movy.h"

#include "catalogue/catalogue_schema.h"

namespace torvane {

const TableInfo& Movy::table() {
  return moviesTable();
}

Movy Movy::read(const SqliteStatement& row, const QString& prefix) {
  // Each call looks the columns up again; a loop can share one RecordReader.
  return RecordReader<Movy>(row, prefix).read(row);
}

Movy mapMovieRow(const SqliteStatement& row, const QString& prefix) {
  return Movy::read(row, prefix);
}

}  // namespace torvane

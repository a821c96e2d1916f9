/*
 * Reads full series rows by way of RecordReader; mapSeriesRow offers the same read as a free
 * function.
 */
#include "catalogue/sery.h"

#include "catalogue/catalogue_schema.h"

namespace torvane {

const TableInfo& Sery::table() {
  return seriesTable();
}

Sery Sery::read(const SqliteStatement& row, const QString& prefix) {
  return RecordReader<Sery>(row, prefix).read(row);
}

Sery mapSeriesRow(const SqliteStatement& row, const QString& prefix) {
  return Sery::read(row, prefix);
}

}  // namespace torvane

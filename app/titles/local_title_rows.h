#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <vector>

namespace torvane {

class CatalogueDatabase;

// A movie or series of the local catalogue as the matcher sees it: its name and its id (the
// movie's stream_id or the series' series_id), both as text (empty for NULL).
struct LocalTitleRow {
  QString name;
  QString contentId;
  bool operator==(const LocalTitleRow&) const = default;
};

struct LocalTitleRows {
  std::shared_ptr<const std::vector<LocalTitleRow>> movies;
  std::shared_ptr<const std::vector<LocalTitleRow>> series;
};

// "SELECT name, stream_id AS content_id FROM movies" and "SELECT name, series_id AS content_id
// FROM series", both started at once on the database's worker; the rows are read straight into
// LocalTitleRow values there. Fails when either query fails.
QCoro::Task<LocalTitleRows> readLocalTitleRows(CatalogueDatabase& database);

}  // namespace torvane

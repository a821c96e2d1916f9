#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/json.h"

namespace torvane {

class DatabaseWorker;

// The metadata cache on disk: its own SQLite file (metadata_cache.sqlite in the per-user cache
// folder) with one row per entry, table entries(key, data, expires, "order"). Statements run on
// a worker thread of its own; a file that is not a database is replaced by an empty one.
class MetadataCacheStore {
 public:
  struct Row {
    QString key;
    std::shared_ptr<const Json> data;  // null for a remembered failure
    qint64 expires = 0;
    qint64 order = 0;
  };

  struct Changes {
    bool replaceAll = false;  // delete every row first (after a failed write)
    std::vector<Row> upserts;
    std::vector<std::pair<QString, qint64>> reorders;
    std::vector<QString> removals;
    int bound = 512;  // rows kept, the highest orders
  };

  explicit MetadataCacheStore(QString filePath);
  ~MetadataCacheStore();
  MetadataCacheStore(const MetadataCacheStore&) = delete;
  MetadataCacheStore& operator=(const MetadataCacheStore&) = delete;

  const QString& filePath() const { return path_; }

  // The first `limit` rows by order, oldest first, their data decoded on the worker (rows whose
  // data is not JSON are left out); the rows after them are deleted. Throws when the file cannot
  // be read.
  QCoro::Task<std::vector<Row>> load(int limit);
  // Applies the changes in one transaction (the data encoded on the worker); throws when they
  // could not be written.
  QCoro::Task<> write(Changes changes);

 private:
  QString path_;
  std::unique_ptr<DatabaseWorker> worker_;
};

}  // namespace torvane

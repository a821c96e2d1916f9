#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/json.h"

namespace torvane {

class MetadataCacheStore;

// The metadata client's response cache: entries in use order (oldest first), at most 512, kept in
// memory and written through to a MetadataCacheStore. Each store() writes its own entry, the new
// order of the entries moved since the previous store and the removal of the evicted ones;
// stores that arrive while a write runs are written together by the next one. UI thread only.
class MetadataCache {
 public:
  static constexpr int kMaxEntries = 512;
  static constexpr int kLoadedEntries = 256;

  struct Entry {
    std::shared_ptr<const Json> data;  // null for a remembered failure
    qint64 expires = 0;                // ms since the epoch; fresh while greater than now
  };

  // Without a store the cache lives in memory only.
  explicit MetadataCache(std::unique_ptr<MetadataCacheStore> store);
  ~MetadataCache();
  MetadataCache(const MetadataCache&) = delete;
  MetadataCache& operator=(const MetadataCache&) = delete;

  // Reads the first 256 stored entries, once: the first call starts the read, later calls await
  // the same one. A file that cannot be read leaves the cache empty.
  QCoro::Task<> ensureLoaded();

  const Entry* find(const QString& key) const;
  // Makes the entry the most recently used; written with the next store.
  void moveToEnd(const QString& key);
  // Puts the entry last (replacing an earlier one), drops the oldest beyond 512, and completes
  // when the change is on disk. A failed write is dropped; the next store writes everything.
  QCoro::Task<> store(QString key, std::shared_ptr<const Json> data, qint64 expires);

  QStringList keys() const;                                                                   // oldest first
  void forEach(const std::function<void(const QString& key, const Entry& entry)>& fn) const;  // oldest first
  int size() const;
  // True while a write is under way or waiting.
  bool writing() const;

 private:
  struct State;
  static QCoro::Task<> flush(std::shared_ptr<State> state);
  static QCoro::Task<> runLoad(std::shared_ptr<State> state);
  std::shared_ptr<State> state_;
};

}  // namespace torvane

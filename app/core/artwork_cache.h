#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

#include "platform/http_client.h"

namespace torvane {

struct ArtworkCacheSettings {
  QString cacheKey = QStringLiteral("torvane_artwork_v1");
  qint64 stalePeriodMs = 30LL * 24 * 60 * 60 * 1000;  // older files are fetched again
  int maxObjects = 1000;                              // the least recently used go first
  QString fileFolder;                                 // the image files; default: <cache folder>/<cacheKey>
  QString indexPath;                     // the JSON index; default: <app-data folder>/<cacheKey>.json
  qint64 maxBytes = 32LL * 1024 * 1024;  // per image
};

// The disk-backed cache every network image goes through: disk (files named by the SHA-256 of
// the address) → one request per address in flight. Only http and https addresses are fetched;
// anything else, a failed request and a non-2xx answer give no bytes. Raises nothing.
// Addresses may carry credentials: neither the index nor the log holds one, only its hash.
// Decoded images are kept in memory by ArtworkImageCache (core/widgets). UI thread only.
class ArtworkCache : public QObject {
  Q_OBJECT

 public:
  explicit ArtworkCache(ArtworkCacheSettings settings = {}, HttpClient http = HttpClient());
  ~ArtworkCache() override;

  static bool isFetchable(const QUrl& url);

  // The bytes at `url`: from disk when a fresh copy is there, otherwise from one request shared
  // by every caller asking for the same address at the same time. Empty when it cannot be had.
  QCoro::Task<std::optional<QByteArray>> fetch(QUrl url);

  // The bytes on disk for `url`, without a request (empty when absent or stale).
  std::optional<QByteArray> readCached(const QUrl& url);

  // Forgets the copy of `url` (e.g. bytes that turned out not to be an image).
  void remove(const QUrl& url);

  int objectCount() const;
  QString fileFolder() const { return settings_.fileFolder; }
  QString indexPath() const { return settings_.indexPath; }
  // Writes a pending index change now (also done shortly after each change and on destruction).
  void flushIndex();

 private:
  struct Entry {
    QString fileName;  // the SHA-256 of the address, in hex: also the entry's key
    qint64 fetchedMs = 0;
    qint64 touchedMs = 0;
    qint64 length = 0;
  };
  class PendingFetch;

  static QString keyOf(const QUrl& url);
  void loadIndex();
  bool isStale(const Entry& entry, qint64 now) const;
  void scheduleIndexWrite();
  void store(const QString& key, const QByteArray& bytes);
  void removeEntry(const QString& key);
  void evictBeyondLimit();
  void removeStale();

  ArtworkCacheSettings settings_;
  HttpClient http_;
  QHash<QString, Entry> entries_;  // by keyOf(address)
  QHash<QString, std::shared_ptr<PendingFetch>> inFlight_;
  QTimer indexWriteTimer_;
  bool indexDirty_ = false;
};

}  // namespace torvane

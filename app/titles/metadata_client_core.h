#pragma once

// The state of a MetadataClient and the coroutines that work on it (shared by the client's
// source files only). Jobs hold the state through a shared_ptr, never the client.

#include <QHash>
#include <utility>

#include "platform/async.h"
#include "platform/clock.h"
#include "titles/metadata_cache.h"
#include "titles/metadata_client.h"
#include "titles/metadata_request_gate.h"
#include "titles/shared_result.h"

namespace torvane {

struct MetadataClient::Core {
  Core(Settings settings, KeyProvider provider, Clock& clock, std::unique_ptr<MetadataCacheStore> store,
       HttpClient client);

  QString apiOrigin;
  QString imageOrigin;
  KeyProvider keyProvider;
  Clock* clock;
  HttpClient http;
  MetadataCache cache;
  MetadataRequestGate gate{kMaxRequests};

  QHash<QString, SharedResult<std::optional<Json>>> inFlightDocuments;
  QHash<QString, SharedResult<QList<MetadataItem>>> inFlightLists;
  QHash<QString, SharedResult<std::optional<MetadataDetails>>> inFlightDetails;

  std::optional<SharedResult<std::optional<QString>>> keyLookup;
  std::optional<QString> currentKey;
  std::optional<qint64> keyRetryAt;
  std::optional<qint64> pausedUntil;

  int jobs = 0;
  std::optional<SharedResult<bool>> idle;

  qint64 now() const { return clock->nowMs(); }
  bool paused() const { return pausedUntil && now() < *pausedUntil; }
  // Retry-After seconds (3600 when none), kept between 60 and 86400.
  void pauseForRetryAfter(std::optional<qint64> seconds);
  // The service refused the key: none is used for an hour.
  void refuseKey();
  std::optional<Json> cachedData(const QString& cacheKey) const;  // object data, stale or not

  void jobStarted() { ++jobs; }
  void jobFinished();
};

// Counts a job of the client for whenIdle() while it lives.
class MetadataJob {
 public:
  explicit MetadataJob(std::shared_ptr<MetadataClient::Core> core) : core_(std::move(core)) {
    core_->jobStarted();
  }
  ~MetadataJob() { core_->jobFinished(); }
  MetadataJob(const MetadataJob&) = delete;
  MetadataJob& operator=(const MetadataJob&) = delete;

 private:
  std::shared_ptr<MetadataClient::Core> core_;
};

namespace metadata_client_detail {

using CorePtr = std::shared_ptr<MetadataClient::Core>;

QCoro::Task<std::optional<QString>> apiKey(CorePtr core);
QCoro::Task<Json> httpGet(CorePtr core, QString path, QString key, Json parameters);
QCoro::Task<> storeEntry(CorePtr core, QString cacheKey, std::optional<Json> data, qint64 lifetimeMs);

template <typename T>
QCoro::Task<> finishShared(CorePtr core, QHash<QString, SharedResult<T>>* inFlight, QString key,
                           SharedResult<T> result, QCoro::Task<T> fetch, T fallback) {
  MetadataJob job(core);
  T value = std::move(fallback);
  try {
    value = co_await fetch;
  } catch (...) {
    // Fetches give their family's fallback themselves; this is the last resort.
  }
  inFlight->remove(key);
  result.set(std::move(value));
}

// The fetch under way for the key, or a new one made by start(); removed when it completes.
template <typename T, typename Start>
SharedResult<T> shareFetch(const CorePtr& core, QHash<QString, SharedResult<T>>& inFlight, const QString& key,
                           Start start, T fallback) {
  if (const auto found = inFlight.constFind(key); found != inFlight.cend()) return *found;
  SharedResult<T> result;
  inFlight.insert(key, result);
  startDetached(finishShared<T>(core, &inFlight, key, result, start(), std::move(fallback)),
                "metadata fetch");
  return result;
}

}  // namespace metadata_client_detail

}  // namespace torvane

#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/http_client.h"
#include "platform/json.h"
#include "titles/metadata_details.h"
#include "titles/metadata_item.h"
#include "titles/metadata_type.h"

namespace torvane {

class BackendDomainService;

class Clock;
class MetadataCacheStore;

// The client of the movie-metadata service (version 3 of its API). One per process, owned by the
// composition root and shared by every screen: it holds the transport, the API key state, a gate
// of 3 requests at once, the sharing of identical requests under way, the response cache (memory,
// written through to its own file) and the pause after a refusal for rate (HTTP 429).
//
// Every operation gives a value: fresh data, the cached copy (possibly expired) or none. Failures
// are neither passed on nor logged, and no error text carries a request address (it holds the
// key). Everything runs on the UI thread; the client's jobs hold its state, not the client, so
// they end safely after it.
class MetadataClient {
 public:
  using KeyProvider = std::function<QCoro::Task<std::optional<QString>>()>;
  using DocumentParser = std::function<Json(const Json& answer)>;

  struct Settings {
    QString apiOrigin;    // https, or http on a loopback host; see metadataServiceOrigin
    QString imageOrigin;  // likewise
    // TORVANE_METADATA_API_ORIGIN and TORVANE_METADATA_IMAGE_ORIGIN (DeploymentSettings).
    static Settings fromDeployment();
  };

  static constexpr int kMaxRequests = 3;
  static constexpr qint64 kAnswerLifetimeMs = 21600000;  // 6 h
  static constexpr qint64 kFailureLifetimeMs = 60000;
  static constexpr qint64 kNoKeyRetryMs = 60000;
  static constexpr qint64 kRefusedKeyRetryMs = 3600000;
  static constexpr qint64 kDocumentPauseMs = 60000;

  MetadataClient(Settings settings, KeyProvider keyProvider, Clock& clock,
                 std::unique_ptr<MetadataCacheStore> cacheStore, HttpClient http = defaultHttpClient());
  ~MetadataClient();
  MetadataClient(const MetadataClient&) = delete;
  MetadataClient& operator=(const MetadataClient&) = delete;

  // Connect time-out 10 s, receive time-out 6 s.
  static HttpClient defaultHttpClient();
  // resolveMetadataApiKey: the configured key, else the one `backend` hands out. The backend
  // service must outlive the client.
  static KeyProvider defaultKeyProvider(BackendDomainService& backend);

  // The image origin in use (empty when the setting was not acceptable).
  const QString& imageOrigin() const;

  // Titles. `title` is the local catalogue's name; `language` the interface language tag.
  QCoro::Task<std::optional<MetadataDetails>> details(MetadataType type, QString title, QString language);
  QCoro::Task<std::optional<MetadataDetails>> cachedDetails(MetadataType type, QString title,
                                                            QString language);
  QCoro::Task<QList<MetadataItem>> trending(MetadataType type, QString language, bool force);
  QCoro::Task<std::optional<Json>> discover(MetadataType type, QList<int> genreIds, int page,
                                            QString language);
  QCoro::Task<std::optional<Json>> person(qint64 personId, QString language);
  QCoro::Task<QList<Json>> seasonEpisodes(qint64 seriesId, int season, QString language);
  QCoro::Task<QList<MetadataItem>> cachedTitlesWithGenre(MetadataType type, qint64 genreId);

  // The machinery under the operations.
  QCoro::Task<> ensureCacheLoaded();
  QCoro::Task<std::optional<Json>> getDocument(QString path, QString language, DocumentParser parse,
                                               Json parameters = Json::object());
  QCoro::Task<std::optional<QString>> apiKey();
  // Throws MetadataStatusError (status outside 200-299), MetadataFormatError ("Invalid
  // metadata") or HttpException.
  QCoro::Task<Json> httpGet(QString path, QString key, Json parameters);
  QCoro::Task<> storeEntry(QString cacheKey, std::optional<Json> data, qint64 lifetimeMs);
  std::optional<Json> cachedDocumentData(const QString& cacheKey) const;

  // State, for the owner and for tests.
  int activeRequests() const;
  int waitingRequests() const;
  std::optional<qint64> pausedUntil() const;
  QStringList cacheKeys() const;  // oldest first
  // Completes when no fetch, key lookup or cache write of the client is under way.
  QCoro::Task<> whenIdle();

  // The client's state, shared with its jobs (metadata_client_core.h, for its own sources).
  struct Core;

 private:
  std::shared_ptr<Core> core_;
};

// A status outside 200-299. Carries the status and the Retry-After seconds (none when the answer
// has no such header, several, or one that is not a whole number); never the address.
class MetadataStatusError : public std::runtime_error {
 public:
  MetadataStatusError(int status, std::optional<qint64> retryAfterSeconds);
  int status() const { return status_; }
  std::optional<qint64> retryAfterSeconds() const { return retryAfter_; }

 private:
  int status_;
  std::optional<qint64> retryAfter_;
};

// An answer that is not a JSON object: "Invalid metadata".
class MetadataFormatError : public std::runtime_error {
 public:
  MetadataFormatError();
};

}  // namespace torvane

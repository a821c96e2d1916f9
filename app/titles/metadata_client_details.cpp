// MetadataClient: the details family (search, pick, details request) and the cached views.
#include "titles/metadata_client.h"
#include "titles/metadata_client_core.h"
#include "titles/metadata_documents.h"
#include "titles/metadata_json.h"
#include "titles/metadata_search.h"
#include "titles/title_cleaning.h"

namespace torvane {

using namespace metadata_client_detail;

namespace {

// The picked result's id is not a whole number: its details are not asked for.
struct UnusablePick {};

// Ignores the expiry, so it serves stale records too. A remembered failure gives none.
std::optional<MetadataDetails> cachedRecord(const CorePtr& core, const QString& cacheKey) {
  const std::optional<Json> data = core->cachedData(cacheKey);
  return data ? MetadataDetails::fromData(*data, core->imageOrigin) : std::nullopt;
}

// Makes two requests in turn, a search for the title and then the details of the picked result,
// under a single gate slot. The slot is released once on each way out. Calls go through
// refreshDetails, so one fetch runs per cache key.
QCoro::Task<std::optional<MetadataDetails>> fetchDetails(CorePtr core, QString cacheKey, MetadataType type,
                                                         QString title, QString language) {
  auto slot = core->gate.acquire();
  co_await slot;
  if (core->paused()) {
    core->gate.release();
    co_return cachedRecord(core, cacheKey);
  }
  auto lookup = apiKey(core);
  const std::optional<QString> key = co_await lookup;
  // Without a key the result is none, not the cached copy as during a pause. Nothing is stored, so
  // an existing entry stays as it was.
  if (!key) {
    core->gate.release();
    co_return std::nullopt;
  }

  int status = 0;
  std::optional<qint64> retryAfter;
  try {
    const CleanedTitle cleaned = cleanTitle(title);
    Json search = Json::object();
    search["query"] = toStdString(cleaned.title);
    search["language"] = toStdString(language);
    search["include_adult"] = false;
    // The parameter name depends on the type, and it is sent only when cleanTitle found a year.
    if (cleaned.year) search[type == MetadataType::movie ? "year" : "first_air_date_year"] = *cleaned.year;
    auto searching =
        httpGet(core, QStringLiteral("search/") + metadataPathWord(type), *key, std::move(search));
    const Json found = co_await searching;

    QList<Json> results;
    // Copied because jsonObjects gives pointers into the answer, while the pick works on a list of
    // its own. The pick gets the title as the caller gave it, not the cleaned one.
    for (const Json* result : jsonObjects(jsonMemberOrNull(found, "results"))) results.push_back(*result);
    const std::optional<Json> pick = pickSearchResult(title, results);
    if (!pick) {
      // A search without a match is remembered for 60 s only, and the null entry takes the place
      // of an older record under this key.
      auto remember = storeEntry(core, cacheKey, std::nullopt, MetadataClient::kFailureLifetimeMs);
      co_await remember;
      core->gate.release();
      co_return std::nullopt;
    }
    // Only a whole number goes into the request path.
    const Json& pickId = jsonMemberOrNull(*pick, "id");
    const std::optional<qint64> id = jsonWholeNumber(pickId);
    // If the id is 12.5 and is read as 12, the comparison of 12.0 with 12.5 rejects it. The throw
    // ends in the general catch below, so status stays 0 and the stale copy is kept.
    if (!id || (pickId.is_number_float() && double(*id) != pickId.get<double>())) throw UnusablePick();

    Json query = Json::object();
    query["language"] = toStdString(language);
    query["append_to_response"] = "credits,images";
    // A base language of "de" gives "de,en,null".
    query["include_image_language"] =
        toStdString(languageBase(language).toString() + QStringLiteral(",en,null"));
    auto asking = httpGet(core, metadataPathWord(type) + QLatin1Char('/') + QString::number(*id), *key,
                          std::move(query));
    const Json answer = co_await asking;
    // An answer without a numeric id is not stored, so the cache entry keeps its data and expiry.
    if (!jsonMemberOrNull(answer, "id").is_number()) {
      core->gate.release();
      co_return std::nullopt;
    }
    Json map = normalizeDetailsAnswer(answer, language, core->imageOrigin);
    // Built before the map is moved into the store, and by the same fromData call that reads
    // cached entries, so fresh and cached records are made alike.
    std::optional<MetadataDetails> record = MetadataDetails::fromData(map, core->imageOrigin);
    auto store = storeEntry(core, cacheKey, std::move(map), MetadataClient::kAnswerLifetimeMs);
    co_await store;
    core->gate.release();
    co_return record;
  } catch (const MetadataStatusError& error) {
    status = error.status();
    retryAfter = error.retryAfterSeconds();
  } catch (...) {
  }
  // A refused key is dropped for an hour, while a 429 keeps the key and pauses requests for the
  // time the service named. Other failures do neither.
  if (status == 401 || status == 403) core->refuseKey();
  if (status == 429) core->pauseForRetryAfter(retryAfter);
  // The stale copy, if any, serves another 60 s.
  const std::optional<MetadataDetails> stale = cachedRecord(core, cacheKey);
  // With no stale copy a null entry is written, and detailsOf answers none from it until it
  // expires.
  auto extend = storeEntry(core, cacheKey, stale ? std::optional<Json>(stale->data()) : std::nullopt,
                           MetadataClient::kFailureLifetimeMs);
  co_await extend;
  core->gate.release();
  co_return stale;
}

// Joins the fetch under way for the key or starts one. A refresh in the background and a caller
// who waits therefore share the same requests.
SharedResult<std::optional<MetadataDetails>> refreshDetails(const CorePtr& core, const QString& cacheKey,
                                                            MetadataType type, const QString& title,
                                                            const QString& language) {
  return shareFetch<std::optional<MetadataDetails>>(
      core, core->inFlightDetails, cacheKey,
      [&] { return fetchDetails(core, cacheKey, type, title, language); }, std::nullopt);
}

// A fresh entry is returned as it is, even when it holds a remembered failure. An expired record
// is returned while a refresh runs, and with no record to show the caller waits for the fetch.
QCoro::Task<std::optional<MetadataDetails>> detailsOf(CorePtr core, MetadataType type, QString title,
                                                      QString language) {
  auto load = core->cache.ensureLoaded();
  co_await load;
  const QString cacheKey = detailsCacheKey(type, title, language);
  if (const MetadataCache::Entry* entry = core->cache.find(cacheKey)) {
    core->cache.moveToEnd(cacheKey);
    // Made before any refresh starts, since the refresh stores under the same key and the entry
    // pointer must not be used after that.
    std::optional<MetadataDetails> record =
        entry->data ? MetadataDetails::fromData(*entry->data, core->imageOrigin) : std::nullopt;
    if (core->now() < entry->expires) co_return record;
    if (record) {
      // Shown at once; the refresh runs on its own.
      refreshDetails(core, cacheKey, type, title, language);
      co_return record;
    }
  }
  auto refresh = refreshDetails(core, cacheKey, type, title, language).wait();
  co_return co_await refresh;
}

// Sends no request and, unlike detailsOf, leaves the entry's place in the cache order alone.
QCoro::Task<std::optional<MetadataDetails>> cachedDetailsOf(CorePtr core, MetadataType type, QString title,
                                                            QString language) {
  auto load = core->cache.ensureLoaded();
  co_await load;
  co_return cachedRecord(core, detailsCacheKey(type, title, language));
}

}  // namespace

QCoro::Task<std::optional<MetadataDetails>> MetadataClient::details(MetadataType type, QString title,
                                                                    QString language) {
  return detailsOf(core_, type, std::move(title), std::move(language));
}

QCoro::Task<std::optional<MetadataDetails>> MetadataClient::cachedDetails(MetadataType type, QString title,
                                                                          QString language) {
  return cachedDetailsOf(core_, type, std::move(title), std::move(language));
}

}  // namespace torvane

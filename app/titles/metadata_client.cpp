/*
 * Answers requests for metadata from the cache or the network, and changes the key, pause and job
 * state that the three request families share. A document request loads the cache, returns an
 * unexpired entry, and otherwise joins or starts one fetch per cache key. That fetch takes a gate
 * slot, checks the pause, obtains the key, sends the request and stores the parsed result. A
 * failed request stores the old copy again with a short lifetime, so callers do not repeat it at
 * once. The coroutines take the Core by shared pointer and never touch the client after they
 * suspend.
 */
#include "titles/metadata_client.h"

#include <algorithm>

#include "accounts/backend/app_config_client.h"
#include "core/config/deployment_settings.h"
#include "titles/metadata_cache_store.h"
#include "titles/metadata_client_core.h"
#include "titles/metadata_service_origin.h"

namespace torvane {

using namespace metadata_client_detail;

namespace {

// The Retry-After seconds: one header holding one whole number; none otherwise.
std::optional<qint64> retryAfterSeconds(const HttpResponse& response) {
  QByteArray value;
  int count = 0;
  for (const auto& [name, text] : response.headers) {
    if (name.compare("retry-after", Qt::CaseInsensitive) != 0) continue;
    ++count;
    value = text;
  }
  // Qt joins repeated headers with ", ": several values read as none.
  if (count != 1 || value.contains(',')) return std::nullopt;
  // Text that is not a number, such as an HTTP date, clears ok and reads as none; "120" gives 120.
  // A negative number passes here and is raised to the minimum by pauseForRetryAfter.
  bool ok = false;
  const qint64 seconds = value.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return seconds;
}

// Path "tv/7/season/2" with language "en" and no parameters gives "document|tv/7/season/2|en".
// Parameters are added as JSON text, so two pages of one discovery query get separate entries.
QString documentCacheKey(const QString& path, const QString& language, const Json& parameters) {
  QString key = QStringLiteral("document|") + path + QLatin1Char('|') + language;
  if (parameters.is_object() && !parameters.empty()) key += QLatin1Char('|') + dumpJson(parameters);
  return key;
}

// Gives the parsed answer, or the cached copy of any age when no request can be made or it fails.
// The gate slot must be released exactly once on each way out, or later requests would wait for it
// forever.
QCoro::Task<std::optional<Json>> fetchDocument(CorePtr core, QString cacheKey, QString path, QString language,
                                               MetadataClient::DocumentParser parse, Json parameters) {
  auto slot = core->gate.acquire();
  co_await slot;
  // Tested after the wait for a slot, because a request ahead in the queue may have met a 429
  // meanwhile. Nothing is stored here, so the entry keeps its old expiry.
  if (core->paused()) {
    core->gate.release();
    co_return core->cachedData(cacheKey);
  }
  auto lookup = apiKey(core);
  const std::optional<QString> key = co_await lookup;
  if (!key) {
    core->gate.release();
    co_return core->cachedData(cacheKey);
  }
  // Stays 0 for failures without an HTTP status (transport, format, a throwing parser), which
  // therefore start no pause.
  int status = 0;
  try {
    Json query = Json::object();
    query["language"] = toStdString(language);
    // A parameter named "language" would replace the value set above.
    for (const auto& [name, value] : parameters.items()) query[name] = value;
    auto get = httpGet(core, path, *key, std::move(query));
    const Json answer = co_await get;
    Json data = parse(answer);
    auto store = storeEntry(core, cacheKey, data, MetadataClient::kAnswerLifetimeMs);
    co_await store;
    core->gate.release();
    co_return data;
  } catch (const MetadataStatusError& error) {
    status = error.status();
  } catch (...) {
  }
  // Documents pause for a fixed 60 s and do not use Retry-After. The pause lies in the Core, so it
  // also holds back details and trending fetches.
  if (status == 429) core->pausedUntil = core->now() + MetadataClient::kDocumentPauseMs;
  core->gate.release();
  // Read before the store below writes under the same key. If there is no old copy, a null entry
  // remembers the failure for 60 s.
  std::optional<Json> fallback = core->cachedData(cacheKey);
  auto store = storeEntry(core, cacheKey, fallback, MetadataClient::kFailureLifetimeMs);
  co_await store;
  co_return fallback;
}

// Asks the provider once on behalf of every waiter. An exception, no value and an empty key all
// count as having no key, and the next lookup then waits 60 s: one that fails at 1000000 ms is not
// repeated before 1060000 ms.
QCoro::Task<> runKeyLookup(CorePtr core, SharedResult<std::optional<QString>> lookup) {
  MetadataJob job(core);
  std::optional<QString> key;
  try {
    auto provided = core->keyProvider();
    key = co_await provided;
  } catch (...) {
    key.reset();
  }
  // Cleared before the waiters get their result, so that a later apiKey call reads the settled
  // state instead of joining a finished lookup.
  core->keyLookup.reset();
  if (key && !key->isEmpty()) {
    core->currentKey = key;
  } else {
    core->currentKey.reset();
    core->keyRetryAt = core->now() + MetadataClient::kNoKeyRetryMs;
  }
  lookup.set(core->currentKey);
}

QCoro::Task<std::optional<Json>> documentOf(CorePtr core, QString path, QString language,
                                            MetadataClient::DocumentParser parse, Json parameters) {
  auto load = core->cache.ensureLoaded();
  co_await load;
  const QString cacheKey = documentCacheKey(path, language, parameters);
  // An entry is fresh strictly before its expiry: with expires 5000 it serves at 4999 and is
  // fetched again at 5000.
  if (const MetadataCache::Entry* entry = core->cache.find(cacheKey); entry && core->now() < entry->expires) {
    if (entry->data && entry->data->is_object()) {
      Json data = *entry->data;
      co_return data;
    }
    // An unexpired entry without object data is a remembered failure, answered with none and no
    // request.
    co_return std::nullopt;
  }
  // The lambda may capture by reference because shareFetch calls it before returning, if at all,
  // and fetchDocument takes its arguments by value.
  SharedResult<std::optional<Json>> shared = shareFetch<std::optional<Json>>(
      core, core->inFlightDocuments, cacheKey,
      [&] { return fetchDocument(core, cacheKey, path, language, parse, parameters); }, std::nullopt);
  auto wait = shared.wait();
  co_return co_await wait;
}

}  // namespace

namespace metadata_client_detail {

// Tries the known key, then the waiting time after a failed lookup or a refused key, then a lookup
// under way, and only then starts a new one.
QCoro::Task<std::optional<QString>> apiKey(CorePtr core) {
  if (core->currentKey && !core->currentKey->isEmpty()) {
    // A copy: QCoro's return_value moves from any non-const lvalue it is given.
    std::optional<QString> known = core->currentKey;
    co_return known;
  }
  if (core->keyRetryAt && core->now() < *core->keyRetryAt) co_return std::nullopt;
  std::optional<SharedResult<std::optional<QString>>> lookup = core->keyLookup;
  if (!lookup) {
    lookup.emplace();
    // Must be set before the lookup starts. A QCoro task runs as soon as it is called, so a
    // provider that never suspends would reset keyLookup first, and setting it afterwards would
    // leave a finished lookup in place.
    core->keyLookup = *lookup;
    startDetached(runKeyLookup(core, *lookup), "metadata key lookup");
  }
  auto wait = lookup->wait();
  const std::optional<QString> key = co_await wait;
  if (!key || key->isEmpty()) co_return std::nullopt;
  co_return key;
}

QCoro::Task<Json> httpGet(CorePtr core, QString path, QString key, Json parameters) {
  // Callers in the request families see this as a failure without a status: no pause starts and
  // the key is kept.
  if (core->apiOrigin.isEmpty()) {
    throw HttpException({HttpError::Kind::invalidUrl, 0, QStringLiteral("no acceptable metadata origin")});
  }
  HttpRequest request;
  request.url = QUrl(core->apiOrigin + QStringLiteral("/3/") + path, QUrl::StrictMode);
  for (const auto& [name, value] : parameters.items())
    request.query.append({toQString(name), jsonText(value).value_or(QString())});
  request.query.append({QStringLiteral("api_key"), key});
  request.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
  auto get = core->http.get(std::move(request));
  const HttpResponse response = co_await get;
  // Tested before the body is read, so a refusal with a body that is not JSON still reaches the
  // callers as 401, 403 or 429.
  if (!response.ok()) throw MetadataStatusError(response.status, retryAfterSeconds(response));
  std::optional<Json> answer = response.json();
  if (!answer || !answer->is_object()) throw MetadataFormatError();
  co_return std::move(*answer);
}

// Counts the lifetime from now and turns no data into a null pointer, the mark of a remembered
// failure. It does not load the cache itself, so callers must have awaited ensureLoaded first.
QCoro::Task<> storeEntry(CorePtr core, QString cacheKey, std::optional<Json> data, qint64 lifetimeMs) {
  std::shared_ptr<const Json> stored;
  if (data) stored = std::make_shared<const Json>(std::move(*data));
  auto store = core->cache.store(std::move(cacheKey), std::move(stored), core->now() + lifetimeMs);
  co_await store;
}

}  // namespace metadata_client_detail

// The clock is kept as a pointer and must outlive the Core, which running jobs can keep alive
// longer than the client.
MetadataClient::Core::Core(Settings settings, KeyProvider provider, Clock& clockRef,
                           std::unique_ptr<MetadataCacheStore> store, HttpClient client)
    : apiOrigin(metadataServiceOrigin(settings.apiOrigin)),
      imageOrigin(metadataServiceOrigin(settings.imageOrigin)),
      keyProvider(std::move(provider)),
      clock(&clockRef),
      http(std::move(client)),
      cache(std::move(store)) {}

// No header gives 3600 s, 5 becomes 60 and 100000 becomes 86400; 120 sets the end of the pause
// 120000 ms from now.
void MetadataClient::Core::pauseForRetryAfter(std::optional<qint64> seconds) {
  const qint64 wait = std::clamp<qint64>(seconds.value_or(3600), 60, 86400);
  pausedUntil = now() + wait * 1000;
}

// Both steps are needed: with the key cleared but no retry time, the next apiKey call could fetch
// the same key again at once.
void MetadataClient::Core::refuseKey() {
  currentKey.reset();
  keyRetryAt = now() + kRefusedKeyRetryMs;
}

std::optional<Json> MetadataClient::Core::cachedData(const QString& cacheKey) const {
  const MetadataCache::Entry* entry = cache.find(cacheKey);
  if (!entry || !entry->data || !entry->data->is_object()) return std::nullopt;
  return *entry->data;
}

void MetadataClient::Core::jobFinished() {
  --jobs;
  if (jobs == 0 && idle) {
    // Taken out before it is set, so that a whenIdle caller that has to wait again makes a new
    // result instead of finding this completed one.
    SharedResult<bool> done = *idle;
    idle.reset();
    done.set(true);
  }
}

MetadataClient::Settings MetadataClient::Settings::fromDeployment() {
  return {DeploymentSettings::metadataApiOrigin(), DeploymentSettings::metadataImageOrigin()};
}

MetadataClient::MetadataClient(Settings settings, KeyProvider keyProvider, Clock& clock,
                               std::unique_ptr<MetadataCacheStore> cacheStore, HttpClient http)
    : core_(std::make_shared<Core>(std::move(settings), std::move(keyProvider), clock, std::move(cacheStore),
                                   std::move(http))) {}

MetadataClient::~MetadataClient() = default;

HttpClient MetadataClient::defaultHttpClient() {
  HttpClientOptions options;
  options.connectTimeoutMs = 10000;
  options.receiveTimeoutMs = 6000;
  options.maxBytes = 16LL * 1024 * 1024;
  return HttpClient(options);
}

MetadataClient::KeyProvider MetadataClient::defaultKeyProvider(BackendDomainService& backend) {
  return [&backend] { return resolveMetadataApiKey(backend); };
}

const QString& MetadataClient::imageOrigin() const {
  return core_->imageOrigin;
}

QCoro::Task<> MetadataClient::ensureCacheLoaded() {
  // A local copy, because the client may be destroyed while the load is awaited and core_ would be
  // gone with it.
  const CorePtr core = core_;
  MetadataJob job(core);
  auto load = core->cache.ensureLoaded();
  co_await load;
}

QCoro::Task<std::optional<Json>> MetadataClient::getDocument(QString path, QString language,
                                                             DocumentParser parse, Json parameters) {
  return documentOf(core_, std::move(path), std::move(language), std::move(parse), std::move(parameters));
}

QCoro::Task<std::optional<QString>> MetadataClient::apiKey() {
  return metadata_client_detail::apiKey(core_);
}

QCoro::Task<Json> MetadataClient::httpGet(QString path, QString key, Json parameters) {
  return metadata_client_detail::httpGet(core_, std::move(path), std::move(key), std::move(parameters));
}

QCoro::Task<> MetadataClient::storeEntry(QString cacheKey, std::optional<Json> data, qint64 lifetimeMs) {
  const CorePtr core = core_;
  MetadataJob job(core);
  auto load = core->cache.ensureLoaded();
  co_await load;
  auto store = metadata_client_detail::storeEntry(core, std::move(cacheKey), std::move(data), lifetimeMs);
  co_await store;
}

std::optional<Json> MetadataClient::cachedDocumentData(const QString& cacheKey) const {
  return core_->cachedData(cacheKey);
}

int MetadataClient::activeRequests() const {
  return core_->gate.active();
}

int MetadataClient::waitingRequests() const {
  return core_->gate.waiting();
}

// Can lie in the past: the value is not cleared when the pause ends, and Core::paused compares it
// with the clock.
std::optional<qint64> MetadataClient::pausedUntil() const {
  return core_->pausedUntil;
}

QStringList MetadataClient::cacheKeys() const {
  return core_->cache.keys();
}

QCoro::Task<> MetadataClient::whenIdle() {
  const CorePtr core = core_;
  // A loop, because new jobs may have started by the time the waiter resumes. Waiters at the same
  // time share one idle result.
  while (core->jobs > 0) {
    if (!core->idle) core->idle.emplace();
    auto wait = core->idle->wait();
    co_await wait;
  }
}

MetadataStatusError::MetadataStatusError(int status, std::optional<qint64> retryAfterSeconds)
    : std::runtime_error("Metadata request refused with status " + std::to_string(status)),
      status_(status),
      retryAfter_(retryAfterSeconds) {}

MetadataFormatError::MetadataFormatError() : std::runtime_error("Invalid metadata") {}

}  // namespace torvane

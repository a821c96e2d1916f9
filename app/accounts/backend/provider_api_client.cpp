/*
 * Sends the two backend requests and turns their answers into plain values. The public methods
 * copy the client's members into a ClientParts and hand it to a free coroutine, which loads the
 * key, calls the domain service, decodes the envelope with that key and reads it leniently.
 * Without a key no request is sent. Exceptions stop inside the coroutines: a lookup reports them
 * as a failure, a configuration request as none.
 */
#include "accounts/backend/provider_api_client.h"

#include <QCoreApplication>

#include "accounts/backend/backend_domain_service.h"
#include "accounts/backend/backend_log.h"
#include "accounts/backend/provider_details.h"
#include "accounts/backend/provider_payload.h"
#include "core/config/deployment_settings.h"
#include "platform/async.h"

namespace torvane {
namespace {

// Provider answers are small; anything near this is not one.
constexpr qint64 kMaxAnswerBytes = 8LL * 1024 * 1024;

// What a request needs of its client, copied before the first suspension so that the client
// object may go away while the request runs.
struct ClientParts {
  HttpClient http;
  // Not owned; a pointer because the service is shared by the clients built on it, while the other
  // members are copies.
  BackendDomainService* service;
  QString environmentKey;
  QString platform;
};

BackendDomainService& serviceOf(const ClientParts& parts) {
  return *parts.service;  // the composition root's: it outlives every request
}

// The environment key wins, and the secrets file is then not asked at all. A std::exception from
// the file ends as an empty key, which both request coroutines treat as not configured.
QString loadKey(const QString& environmentKey) {
  const QString own = environmentKey.trimmed();
  if (!own.isEmpty()) return own;
  try {
    return DeploymentSettings::providerSecretsFileKey();
  } catch (const std::exception& error) {
    // The exception's text is only its kind (file not found / unreadable), never a key.
    backendLog(QStringLiteral("Provider API secret asset could not be loaded: ") +
               QString::fromUtf8(error.what()));
    return {};
  }
}

// Empty when the configured base does not parse strictly or has no scheme; the URL builders hand
// that empty URL on to their caller.
QUrl apiBase() {
  QUrl base(DeploymentSettings::backendApiBase(), QUrl::StrictMode);
  if (!base.isValid() || base.isRelative()) return {};
  return base;
}

// All parameters are taken by value because a coroutine keeps references as they are: a caller's
// temporary would be gone after the first suspension.
QCoro::Task<ProviderLookupResult> fetchDetails(ClientParts parts, QString code, bool allowRefresh) {
  const QString trimmed = code.trimmed();
  if (trimmed.isEmpty())
    co_return ProviderLookupResult::failure(false, QStringLiteral("provider code is empty"));
  // "." and ".." cannot travel as one path segment: URL handling folds them into the parent path
  // (Qt decodes "%2E"), which would send the lookup to another endpoint.
  if (trimmed == QLatin1String(".") || trimmed == QLatin1String("..")) {
    co_return ProviderLookupResult::failure(false, QStringLiteral("provider code is invalid"));
  }
  const QString key = loadKey(parts.environmentKey);
  if (key.isEmpty()) {
    co_return ProviderLookupResult::failure(false, QStringLiteral("provider API key is not configured"));
  }

  std::exception_ptr error;
  try {
    const QList<QPair<QByteArray, QByteArray>> headers{{"platform", parts.platform.toUtf8()},
                                                       {"Accept", "application/json"},
                                                       {"Cache-Control", "no-cache"},
                                                       {"Pragma", "no-cache"}};
    const HttpResponse response = co_await serviceOf(parts).requestViaBackend(
        parts.http, headers, ProviderApiClient::providerLookupUrl(trimmed), allowRefresh);
    if (!response.ok()) {
      co_return ProviderLookupResult::failure(
          false, QStringLiteral("provider API returned HTTP %1").arg(response.status));
    }
    const Json envelope = decodeProviderResponse(response.body, key);
    // contains() comes first because operator[] on a const nlohmann object is undefined for a
    // missing key. An envelope that is not an object has no `success` and no `data`, so it ends in
    // the unsuccessful branch below.
    const Json& success = envelope.contains("success") ? envelope["success"] : Json();
    const auto data = envelope.find("data");
    // Comparing the optional with true makes an unreadable flag count as failure, while 1 or "yes"
    // passes.
    if (parseLenientBool(success) == true && data != envelope.end() && data->is_object()) {
      std::optional<Json> details = normalizeProviderDetails(*data, trimmed);
      if (!details) {
        co_return ProviderLookupResult::failure(
            false, QStringLiteral("provider API response did not contain a usable host"));
      }
      co_return ProviderLookupResult::success(std::move(*details));
    }
    const auto message = envelope.find("message");
    co_return ProviderLookupResult::failure(
        false, (message != envelope.end() ? nonEmptyStringOrNull(*message) : std::nullopt)
                   .value_or(QStringLiteral("provider API response was not successful")));
  } catch (...) {
    error = std::current_exception();
  }
  // Only the exception's type name reaches the log and the result, not its text.
  const QString type = QString::fromLatin1(exceptionTypeName(error));
  backendLog(QStringLiteral("Provider API request failed: ") + type);
  bool unavailable = false;
  try {
    // Rethrown just to sort it by type: BackendDomainException alone sets the flag. The empty
    // handler swallows the rest, which keeps the promise never to throw.
    std::rethrow_exception(error);
  } catch (const BackendDomainException&) {
    unavailable = true;
  } catch (...) {
  }
  co_return ProviderLookupResult::failure(unavailable, type);
}

QCoro::Task<std::optional<QString>> fetchConfigKey(ClientParts parts, QString appVersion) {
  try {
    const QString key = loadKey(parts.environmentKey);
    if (key.isEmpty()) co_return std::nullopt;
    const QList<QPair<QByteArray, QByteArray>> headers{{"platform", parts.platform.toUtf8()},
                                                       {"Accept", "application/json"}};
    // The last argument forbids the refresh that a lookup may allow through allowRefresh.
    const HttpResponse response = co_await serviceOf(parts).requestViaBackend(
        parts.http, headers, ProviderApiClient::appConfigUrl(appVersion), false);
    if (!response.ok()) co_return std::nullopt;
    const Json envelope = decodeProviderResponse(response.body, key);
    if (parseLenientBool(envelope.contains("success") ? envelope["success"] : Json()) != true)
      co_return std::nullopt;
    // The pointer walks inside `envelope` without copying. Each level is checked before the step,
    // so a missing or misshapen `data` or `keys` gives none.
    const Json* node = &envelope;
    for (const char* step : {"data", "keys", "TMDB_API_KEY"}) {
      if (!node->is_object() || !node->contains(step)) co_return std::nullopt;
      node = &(*node)[step];
    }
    co_return nonEmptyStringOrNull(*node);
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace

// The environment is read once here; a later change of the variable does not reach this client or
// its copies.
ProviderApiClient::ProviderApiClient(QString platform, BackendDomainService& service)
    : http_(HttpClientOptions{3000, 4000, 4000, false, kMaxAnswerBytes}),
      service_(&service),
      environmentKey_(providerKeyFromEnvironment()),
      platform_(std::move(platform)) {}

QCoro::Task<ProviderLookupResult> ProviderApiClient::fetchProviderDetails(QString code,
                                                                          bool allowRefresh) const {
  // No coroutine itself: the members are copied before fetchDetails starts, so its frame holds
  // nothing of this object.
  return fetchDetails(ClientParts{http_, service_, environmentKey_, platform_}, std::move(code),
                      allowRefresh);
}

QCoro::Task<std::optional<QString>> ProviderApiClient::fetchAppConfigKey(QString appVersion) const {
  return fetchConfigKey(ClientParts{http_, service_, environmentKey_, platform_}, std::move(appVersion));
}

QCoro::Task<QString> ProviderApiClient::loadProviderEncryptionKey() const {
  co_return loadKey(environmentKey_);
}

// Expects the checks of fetchDetails to be done: trimmed, not empty, neither "." nor "..".
QUrl ProviderApiClient::providerLookupUrl(const QString& trimmedCode) {
  const QUrl base = apiBase();
  if (base.isEmpty()) return {};
  // One path segment, encoded as encodeURIComponent does.
  const QByteArray segment = QUrl::toPercentEncoding(trimmedCode, "!~*'()");
  // Relative resolution replaces whatever follows the last slash of the base: ".../api/" keeps
  // `api`, ".../api" loses it.
  QUrl url = base.resolved(QUrl(QStringLiteral("providers/")));
  // StrictMode takes the percent signs as finished escapes. The default mode would encode them
  // again: the code "a/b" is "a%2Fb" here and would become "a%252Fb".
  url.setPath(url.path(QUrl::FullyEncoded) + QString::fromLatin1(segment), QUrl::StrictMode);
  return url;
}

QUrl ProviderApiClient::appConfigUrl(const QString& appVersion) {
  const QUrl base = apiBase();
  if (base.isEmpty()) return {};
  return HttpClient::buildUrl(base.resolved(QUrl(QStringLiteral("app-config"))),
                              {{QStringLiteral("currentVersion"), appVersion}});
}

QString providerKeyFromEnvironment() {
  return qEnvironmentVariable("PROVIDER_ENCRYPTION_SECRET_KEY").trimmed();
}

QString appVersionNumber() {
  const QString version = QCoreApplication::applicationVersion();
  return version.isEmpty() ? QStringLiteral(TORVANE_VERSION) : version;
}

}  // namespace torvane

#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

#include "accounts/backend/provider_lookup_result.h"
#include "platform/http_client.h"

namespace torvane {

class BackendDomainService;

// The client of the app's backend: provider lookup by code and the app configuration. Every
// request goes through BackendDomainService::requestViaBackend. Copyable; a request in flight does
// not depend on the client object staying alive.
class ProviderApiClient {
 public:
  // Every request goes through `service`, which must outlive the requests.
  ProviderApiClient(QString platform, BackendDomainService& service);

  // Never throws: every outcome is a ProviderLookupResult.
  QCoro::Task<ProviderLookupResult> fetchProviderDetails(QString code, bool allowRefresh) const;

  // TMDB_API_KEY of the app configuration (query `currentVersion`); none on every failure.
  QCoro::Task<std::optional<QString>> fetchAppConfigKey(QString appVersion) const;

  // The client's key, else `provider_secrets.json`; empty when none.
  QCoro::Task<QString> loadProviderEncryptionKey() const;

  const QString& platform() const { return platform_; }
  const HttpClient& httpClient() const { return http_; }

  // The request addresses, built on the configured API base (DeploymentSettings).
  static QUrl providerLookupUrl(const QString& trimmedCode);
  static QUrl appConfigUrl(const QString& appVersion);

 private:
  HttpClient http_;
  BackendDomainService* service_;
  QString environmentKey_;
  QString platform_;
};

// `PROVIDER_ENCRYPTION_SECRET_KEY` of the process environment, trimmed; empty when none.
QString providerKeyFromEnvironment();

// The app's own version number (QCoreApplication's, else the build's).
QString appVersionNumber();

}  // namespace torvane

/*
 * Chooses the metadata key: a built-in key of the right shape is used without contacting the
 * backend, and otherwise the provider client asks for one through the shared domain service. An
 * exception on either path, a cancelled or blocked backend request included, ends as an empty
 * result, so callers need no handler of their own.
 */
#include "accounts/backend/app_config_client.h"

#include <QRegularExpression>

#include "accounts/backend/provider_api_client.h"
#include "core/config/built_in_metadata_key.h"

namespace torvane {

QCoro::Task<std::optional<QString>> fetchMetadataApiKeyFromBackend(BackendDomainService& backend) {
  try {
    const ProviderApiClient client(QStringLiteral("android"), backend);
    QCoro::Task<std::optional<QString>> fetching = client.fetchAppConfigKey(appVersionNumber());
    std::optional<QString> key = co_await fetching;
    co_return key;
  } catch (...) {
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QString>> resolveMetadataApiKey(BackendDomainService& backend) {
  QString configured;
  try {
    configured = builtInMetadataKey().trimmed();
  } catch (...) {
    configured.clear();
  }
  // The anchors demand the whole trimmed text, so an empty or 31-character value falls through to
  // the backend.
  static const QRegularExpression keyShape(QStringLiteral("^[a-fA-F0-9]{32}$"));
  if (keyShape.match(configured).hasMatch()) co_return configured;
  try {
    QCoro::Task<std::optional<QString>> fetching = fetchMetadataApiKeyFromBackend(backend);
    std::optional<QString> key = co_await fetching;
    co_return key;
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace torvane

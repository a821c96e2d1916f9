#include "accounts/backend/app_config_client.h"

#include <QRegularExpression>

#include "accounts/backend/provider_api_client.h"
#include "core/config/built_in_metadata_key.h"

namespace torvane {

QCoro::Task<std::optional<QString>> fetchMetadataApiKeyFromBackend() {
  try {
    const ProviderApiClient client(QStringLiteral("android"));
    co_return co_await client.fetchAppConfigKey(appVersionNumber());
  } catch (...) {
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<QString>> resolveMetadataApiKey() {
  QString configured;
  try {
    configured = builtInMetadataKey().trimmed();
  } catch (...) {
    configured.clear();
  }
  static const QRegularExpression keyShape(QStringLiteral("^[a-fA-F0-9]{32}$"));
  if (keyShape.match(configured).hasMatch()) co_return configured;
  try {
    co_return co_await fetchMetadataApiKeyFromBackend();
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace torvane

#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace torvane {

class BackendDomainService;

// The metadata service key from the backend's app configuration (a ProviderApiClient with the
// platform "android" and the app's version); none on every failure.
QCoro::Task<std::optional<QString>> fetchMetadataApiKeyFromBackend(BackendDomainService& backend);

// The configured metadata key (builtInMetadataKey) when it is 32 hexadecimal characters, else the
// backend's; none on every failure. Never an empty text.
QCoro::Task<std::optional<QString>> resolveMetadataApiKey(BackendDomainService& backend);

}  // namespace torvane

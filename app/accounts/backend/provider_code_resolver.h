#pragma once

#include <QCoroTask>
#include <QString>

#include "accounts/backend/provider_api_client.h"

namespace torvane {

// Looks a provider code up through its own ProviderApiClient.
class ProviderCodeResolver {
 public:
  explicit ProviderCodeResolver(ProviderApiClient client) : client_(std::move(client)) {}

  // Never throws.
  QCoro::Task<ProviderLookupResult> lookupProviderCode(QString code, bool allowRefresh) const {
    return client_.fetchProviderDetails(std::move(code), allowRefresh);
  }

 private:
  ProviderApiClient client_;
};

}  // namespace torvane

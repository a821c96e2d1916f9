#pragma once

#include <QString>
#include <memory>

#include "accounts/account_services.h"
#include "accounts/backend/backend_domain_service.h"
#include "accounts/playback_block_state.h"
#include "platform/async_mutex.h"
#include "platform/preferences_store.h"
#include "platform/secret_protector.h"

namespace torvane::test {

// The services the account subsystem works with, over files in `folder`, as a test's own
// composition root. Destroy it only after the work that uses it has ended.
struct TestAccountServices {
  explicit TestAccountServices(const QString& folder,
                               BackendDomainService::Options backendOptions = BackendDomainService::Options())
      : prefs(std::make_unique<PreferencesStore>(folder + QStringLiteral("/preferences.sqlite"))),
        secrets(folder + QStringLiteral("/secret.key")),
        block(*prefs),
        backend(std::move(backendOptions), *prefs) {}

  AccountServices services() { return {prefs.get(), &secrets, &block, &backend, &storeLock}; }

  std::unique_ptr<PreferencesStore> prefs;
  SecretProtector secrets;
  PlaybackBlockState block;
  BackendDomainService backend;
  AsyncMutex storeLock;
};

}  // namespace torvane::test

#pragma once

namespace torvane {

class AsyncMutex;
class BackendDomainService;
class PlaybackBlockState;
class PreferencesStore;
class SecretProtector;

// What the account subsystem works with: the app's process-wide services, owned by its composition
// root (or a test's fixture), which outlives every job that uses them. A small value to copy.
struct AccountServices {
  PreferencesStore* prefs = nullptr;
  const SecretProtector* secrets = nullptr;
  PlaybackBlockState* playbackBlock = nullptr;
  BackendDomainService* backend = nullptr;
  AsyncMutex* storeLock = nullptr;  // every AccountStore write runs under it, one at a time
};

}  // namespace torvane

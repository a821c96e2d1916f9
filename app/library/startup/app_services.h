#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "accounts/account_services.h"
#include "accounts/backend/backend_domain_service.h"
#include "core/artwork_cache.h"
#include "core/screens/screen_routes.h"
#include "library/startup/main_road.h"
#include "platform/async_mutex.h"

namespace torvane {

class ArtworkImageCache;
class MetadataClient;
class TrendingCatalogueCache;
class PlaybackBlockState;
class PreferencesStore;
class SecretProtector;

// The composition root: owns the app's process-wide services, hands each screen what it uses
// (through the routes) and outlives every job that uses them. Made by start-up (or by a test)
// before any screen; shutDown() ends the running work before the services go.
class AppServices {
 public:
  struct Options {
    QString preferencesPath;  // default: PreferencesStore::defaultFilePath()
    QString secretKeyPath;    // default: secret.key in the app-data folder (where no keyring answers)
    bool useKeyring = true;   // the data key in the desktop keyring (Secret Service)
    BackendDomainService::Options backend = BackendDomainService::deploymentOptions();
    ArtworkCacheSettings artwork;
    QString metadataCachePath;  // default: metadata_cache.sqlite in the per-user cache folder
    int catalogueSectionPauseMs = 1000;
    // Told of every catalogue loading screen the routes make (tests follow the loads with it).
    std::function<void(const CatalogueLoadingOptions&)> onCatalogueLoading;
  };

  explicit AppServices(Options options);
  AppServices() : AppServices(Options()) {}
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;
  // Runs shutDown() when nobody did.
  ~AppServices();

  PreferencesStore& preferences() { return *preferences_; }
  const SecretProtector& secrets() { return *secrets_; }
  PlaybackBlockState& playbackBlock() { return *playbackBlock_; }
  BackendDomainService& backend() { return *backend_; }
  ArtworkCache& artwork() { return *artwork_; }
  ArtworkImageCache& artworkImages() { return *artworkImages_; }
  AsyncMutex& catalogueLoadLock() { return catalogueLoadLock_; }
  // The one metadata client and trending cache of the app (what the screens' "instance" is).
  MetadataClient& metadata() { return *metadata_; }
  TrendingCatalogueCache& trending() { return *trending_; }
  AccountServices accounts();
  MainRoad& routes() { return *routes_; }
  const Options& options() const { return options_; }

  // Ends the work still running once the screens are gone: aborts the requests in flight and runs
  // the event loop until every detached task has ended (at most `timeoutMs`). Returns false when
  // some work did not end in time (it is logged; the services then stay until the process ends).
  bool shutDown(int timeoutMs = 10000);

 private:
  Options options_;
  std::unique_ptr<PreferencesStore> preferences_;
  std::unique_ptr<SecretProtector> secrets_;
  std::unique_ptr<PlaybackBlockState> playbackBlock_;
  std::unique_ptr<BackendDomainService> backend_;
  AsyncMutex accountStoreLock_;
  AsyncMutex catalogueLoadLock_;
  std::unique_ptr<MetadataClient> metadata_;
  std::unique_ptr<TrendingCatalogueCache> trending_;
  std::unique_ptr<ArtworkCache> artwork_;
  std::unique_ptr<ArtworkImageCache> artworkImages_;
  std::unique_ptr<MainRoad> routes_;
  bool shutDown_ = false;
  bool leaked_ = false;
};

}  // namespace torvane

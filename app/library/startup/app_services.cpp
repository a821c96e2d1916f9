/*
 * Builds the process-wide services in dependency order and ends the work that uses them. The
 * constructor wires them by reference, and accounts() bundles pointers to some of them for the
 * screens. shutDown() aborts the network requests, waits for the detached tasks and records
 * whether any outlived the wait; the destructor reads that record to choose between deleting the
 * services and giving them up undeleted.
 */
#include "library/startup/app_services.h"

#include <QDebug>

#include "accounts/playback_block_state.h"
#include "core/widgets/artwork_image_cache.h"
#include "platform/async.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/http_client.h"
#include "platform/preferences_store.h"
#include "platform/secret_protector.h"
#include "titles/metadata_cache_store.h"
#include "titles/metadata_client.h"
#include "titles/trending_catalogue_cache.h"

namespace torvane {

// Each service must exist before the ones that take it: the preferences come before the playback
// block and backend, the backend before the metadata client, that client before the trending
// cache, and the routes last. Paths are read from options_, since the parameter has been moved
// from; an empty path selects the default.
AppServices::AppServices(Options options) : options_(std::move(options)) {
  preferences_ = std::make_unique<PreferencesStore>(
      options_.preferencesPath.isEmpty() ? PreferencesStore::defaultFilePath() : options_.preferencesPath);
  DataKeySettings keys;
  keys.keyFilePath = options_.secretKeyPath.isEmpty() ? Folders::appData() + QStringLiteral("/secret.key")
                                                      : options_.secretKeyPath;
  keys.useKeyring = options_.useKeyring;
  secrets_ = std::make_unique<SecretProtector>(keys);
  // Runs before accounts() can hand the protector to a screen.
  secrets_->prepare();
  playbackBlock_ = std::make_unique<PlaybackBlockState>(*preferences_);
  backend_ = std::make_unique<BackendDomainService>(options_.backend, *preferences_);
  metadata_ = std::make_unique<MetadataClient>(
      MetadataClient::Settings::fromDeployment(), MetadataClient::defaultKeyProvider(*backend_),
      Clock::current(),
      std::make_unique<MetadataCacheStore>(options_.metadataCachePath.isEmpty()
                                               ? Folders::cache() + QStringLiteral("/metadata_cache.sqlite")
                                               : options_.metadataCachePath));
  trending_ = std::make_unique<TrendingCatalogueCache>(*metadata_, *preferences_, Clock::current());
  artwork_ = std::make_unique<ArtworkCache>(options_.artwork);
  artworkImages_ = std::make_unique<ArtworkImageCache>(*artwork_);
  routes_ = std::make_unique<MainRoad>(*this);
}

AppServices::~AppServices() {
  shutDown();
  if (leaked_) {
    // Work that outlived the deadline still points at the services: keep them for the process.
    (void)preferences_.release();
    (void)secrets_.release();
    (void)playbackBlock_.release();
    (void)backend_.release();
    (void)artwork_.release();
    (void)artworkImages_.release();
    (void)trending_.release();
    (void)metadata_.release();
    (void)routes_.release();
  }
}

// The bundle owns nothing and is valid only while this object lives. Every bundle points at the
// same accountStoreLock_, so its users share one lock however often this is called.
AccountServices AppServices::accounts() {
  return {preferences_.get(), secrets_.get(), playbackBlock_.get(), backend_.get(), &accountStoreLock_};
}

bool AppServices::shutDown(int timeoutMs) {
  // A repeated call gives the first outcome without waiting again, as when the destructor follows
  // the explicit call in runApplication().
  if (shutDown_) return !leaked_;
  // Set before the wait, which runs the event loop: a call made from there returns at once instead
  // of starting a second wait.
  shutDown_ = true;
  // Requests end at once as failures, so that every coroutine waiting on the network unwinds.
  HttpClient::abortThreadRequests();
  if (!waitForDetachedTasks(timeoutMs)) {
    qWarning().noquote() << "Shutdown: work still running after" << timeoutMs
                         << "ms:" << runningDetachedTasks() << "task(s)";
    leaked_ = true;
  }
  artwork_->flushIndex();
  // Tasks that are still running may yet use the network manager, so it is closed only when none
  // are left.
  if (!leaked_) HttpClient::closeThreadManager();
  return !leaked_;
}

}  // namespace torvane

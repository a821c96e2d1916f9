#include "player/vod_database_lease.h"

#include "platform/async.h"

namespace torvane {

VodDatabaseLease::VodDatabaseLease(std::shared_ptr<CatalogueDatabase> database)
    : database_(std::move(database)) {}

std::unique_ptr<VodDatabaseLease::Call> VodDatabaseLease::begin() {
  ++pending_;
  return std::make_unique<Call>(shared_from_this());
}

void VodDatabaseLease::endCall() {
  --pending_;
  closeIfDone();
}

void VodDatabaseLease::release() {
  released_ = true;
  closeIfDone();
}

void VodDatabaseLease::closeIfDone() {
  if (!released_ || pending_ > 0 || closing_ || !database_) return;
  closing_ = true;
  // The handle object stays (a late caller gets "closed" errors, not a dangling handle).
  startDetached(closeCatalogueDatabase(database_), "player database close");
}

}  // namespace torvane

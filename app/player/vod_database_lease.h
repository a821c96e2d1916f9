#pragma once

#include <memory>

#include "catalogue/catalogue_database.h"

namespace torvane {

// A player's own database handle, closed once the player has gone and its last pending call has
// ended (a handle left open keeps a worker thread per opened player).
//
//   auto lease = lease_;                 // the coroutine keeps the lease, not the screen
//   const auto call = lease->begin();
//   auto task = lease->database().setMovieWatched(id, true);
//   co_await task;
class VodDatabaseLease : public std::enable_shared_from_this<VodDatabaseLease> {
 public:
  explicit VodDatabaseLease(std::shared_ptr<CatalogueDatabase> database);

  // Ends the pending call when destroyed.
  class Call {
   public:
    explicit Call(std::shared_ptr<VodDatabaseLease> lease) : lease_(std::move(lease)) {}
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    ~Call() { lease_->endCall(); }

   private:
    std::shared_ptr<VodDatabaseLease> lease_;
  };

  // Marks a call as pending for the lifetime of the returned token.
  [[nodiscard]] std::unique_ptr<Call> begin();
  CatalogueDatabase& database() { return *database_; }
  // The owner is gone: the handle closes now, or when the last pending call ends.
  void release();
  int pendingCalls() const { return pending_; }
  bool isClosing() const { return closing_; }

 private:
  void endCall();
  void closeIfDone();

  std::shared_ptr<CatalogueDatabase> database_;
  int pending_ = 0;
  bool released_ = false;
  bool closing_ = false;
};

}  // namespace torvane

/*
 * Counts the work in progress on a database handle and holds back its closing until that count is
 * zero. The lease and its Use objects share one State through shared_ptr, so the count outlives
 * whichever of them goes first. Taking a Use raises the count, and the release that brings it to
 * zero completes the wait in close().
 */
#include "library/home/home_database_lease.h"

#include <optional>

#include "catalogue/catalogue_database.h"
#include "platform/completion.h"

namespace torvane {

struct HomeDatabaseLease::Use::State {
  std::shared_ptr<CatalogueDatabase> database;
  int uses = 0;
  std::optional<Completion<bool>> idle;  // set while close() waits
};

HomeDatabaseLease::HomeDatabaseLease(std::shared_ptr<CatalogueDatabase> database)
    : state_(std::make_shared<Use::State>()) {
  state_->database = std::move(database);
}

HomeDatabaseLease::~HomeDatabaseLease() = default;

HomeDatabaseLease::Use::Use(std::shared_ptr<State> state) : state_(std::move(state)) {
  ++state_->uses;
}

HomeDatabaseLease::Use& HomeDatabaseLease::Use::operator=(Use&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::move(other.state_);
  }
  return *this;
}

HomeDatabaseLease::Use::~Use() {
  release();
}

void HomeDatabaseLease::Use::release() {
  if (!state_) return;
  // Moving state_ out leaves this Use empty, so a later release() returns early and cannot count
  // down twice. The local also keeps State alive through complete().
  std::shared_ptr<State> state = std::move(state_);
  if (--state->uses == 0 && state->idle) state->idle->complete(true);
}

// Needs a Use that still holds its state: a default-constructed or moved-from one has a null
// state_.
const std::shared_ptr<CatalogueDatabase>& HomeDatabaseLease::Use::database() const {
  return state_->database;
}

HomeDatabaseLease::Use HomeDatabaseLease::use() {
  return Use(state_);
}

int HomeDatabaseLease::activeUses() const {
  return state_->uses;
}

const std::shared_ptr<CatalogueDatabase>& HomeDatabaseLease::database() const {
  return state_->database;
}

QCoro::Task<> HomeDatabaseLease::close() {
  // This copy keeps State alive across the waits, even if the lease is destroyed meanwhile.
  std::shared_ptr<Use::State> state = state_;
  if (state->uses > 0) {
    state->idle.emplace();
    Completion<bool> idle = *state->idle;
    (void)co_await idle;
  }
  QCoro::Task<> closing = closeCatalogueDatabase(state->database);
  co_await closing;
}

}  // namespace torvane

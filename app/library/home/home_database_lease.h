#pragma once

#include <QCoroTask>
#include <memory>

namespace torvane {

class CatalogueDatabase;

// A screen's own database handle that closes only once the work using it has ended. Every job
// that queues statements on the handle (a row load, a trending load, a lookup) holds a Use for
// as long as it runs; close() waits for the last Use to go, then closes the handle. Work that
// starts on the handle after that fails cleanly (the handle refuses statements once closed).
// UI thread only.
class HomeDatabaseLease {
 public:
  explicit HomeDatabaseLease(std::shared_ptr<CatalogueDatabase> database);
  ~HomeDatabaseLease();
  HomeDatabaseLease(const HomeDatabaseLease&) = delete;
  HomeDatabaseLease& operator=(const HomeDatabaseLease&) = delete;

  class Use {
   public:
    Use() = default;
    Use(Use&& other) noexcept = default;
    Use& operator=(Use&& other) noexcept;
    ~Use();
    const std::shared_ptr<CatalogueDatabase>& database() const;

   private:
    friend class HomeDatabaseLease;
    struct State;
    explicit Use(std::shared_ptr<State> state);
    void release();
    std::shared_ptr<State> state_;
  };

  Use use();
  int activeUses() const;
  const std::shared_ptr<CatalogueDatabase>& database() const;

  // Waits until no Use is held, then closes the handle; completes when it is closed.
  QCoro::Task<> close();

 private:
  std::shared_ptr<Use::State> state_;
};

}  // namespace torvane

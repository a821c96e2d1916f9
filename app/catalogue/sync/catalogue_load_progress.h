#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace torvane {

// The loading screen's section steps, by index in its list.
enum CatalogueLoadStepIndex : int { kMoviesStep = 0, kSeriesStep = 1, kLiveStep = 2 };

// One call of the screen's updateLoadStep: the new percent, and the fields that change.
struct CatalogueLoadStepUpdate {
  int index = 0;
  int percent = 0;
  std::optional<int64_t> count;
  std::optional<bool> inProgress;
  std::optional<bool> done;
  bool operator==(const CatalogueLoadStepUpdate&) const = default;
};

using CatalogueProgress = std::function<void(const CatalogueLoadStepUpdate&)>;

}  // namespace torvane

#include "top_level_delegates.h"

#include <algorithm>

namespace torvane::host {

int TopLevelDelegates::add(Delegate delegate) {
  entries_.push_back({nextId_, std::move(delegate)});
  return nextId_++;
}

void TopLevelDelegates::remove(int id) {
  std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

std::optional<qintptr> TopLevelDelegates::dispatch(const TopLevelMessage& message) const {
  // A copy: the handlers may change the list, and a removed handler must not run.
  const std::vector<Entry> entries = entries_;
  for (const Entry& entry : entries) {
    const bool stillThere = std::any_of(entries_.begin(), entries_.end(),
                                        [&](const Entry& current) { return current.id == entry.id; });
    if (!stillThere) continue;
    if (std::optional<qintptr> result = entry.delegate(message)) return result;
  }
  return std::nullopt;
}

}  // namespace torvane::host

#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "top_level_message.h"

namespace torvane::host {

// The plugins' handlers of top-level window messages, asked in the order they were added; the
// first that gives a result handles the message. A handler may add or remove handlers while
// it runs.
class TopLevelDelegates {
 public:
  using Delegate = std::function<std::optional<qintptr>(const TopLevelMessage&)>;

  int add(Delegate delegate);
  void remove(int id);
  std::optional<qintptr> dispatch(const TopLevelMessage& message) const;

 private:
  struct Entry {
    int id;
    Delegate delegate;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace torvane::host

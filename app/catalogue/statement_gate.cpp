#include "catalogue/statement_gate.h"

namespace torvane {

void StatementGate::release() {
  held_ = false;
  if (draining_) return;  // the outer release loop continues
  draining_ = true;
  while (!held_ && !waiters_.empty()) {
    std::coroutine_handle<> handle = waiters_.front();
    waiters_.pop_front();
    handle.resume();
  }
  draining_ = false;
}

}  // namespace torvane

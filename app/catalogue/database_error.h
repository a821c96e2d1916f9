#pragma once

#include <stdexcept>
#include <string>

namespace torvane {

// An error of the catalogue database: a failed opening, a failed statement (with SQLite's result
// code), a NULL where a row needs a value, or a handle used after it was closed.
class DatabaseError : public std::runtime_error {
 public:
  explicit DatabaseError(const std::string& message, int code = 0)
      : std::runtime_error(message), code_(code) {}
  // SQLite's extended result code, or 0 when the error did not come from SQLite.
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace torvane

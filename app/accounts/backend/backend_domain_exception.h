#pragma once

#include <QString>
#include <stdexcept>

namespace torvane {

// The failure of a backend request as such: every origin failed, the retry block is pending, or
// the request address is unusable. what() is "BackendDomainException: " + message.
class BackendDomainException : public std::runtime_error {
 public:
  explicit BackendDomainException(const QString& message);
  QString message() const { return message_; }

  static constexpr const char* kTemporarilyUnavailable = "Backend temporarily unavailable; retry later";
  static constexpr const char* kInvalidRequestUrl = "Invalid backend request URL";
  static constexpr const char* kNoDomainReachable = "No backend domain is currently reachable";

 private:
  QString message_;
};

}  // namespace torvane

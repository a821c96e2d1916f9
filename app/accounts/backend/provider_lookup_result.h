#pragma once

#include <QString>
#include <utility>
#include <variant>

#include "platform/json.h"

namespace torvane {

// A provider found by its code: the normalised details map (see normalizeProviderDetails).
struct ProviderLookupSuccess {
  Json details;
};

// A lookup that gave no provider. backendUnavailable is true only when the backend service gave
// up (BackendDomainException); message is for diagnostics, never shown to the user.
struct ProviderLookupFailure {
  bool backendUnavailable = false;
  QString message;
};

// The outcome of a provider lookup: a success or a failure, as a value.
class ProviderLookupResult {
 public:
  // An empty failure (for containers and awaiting helpers).
  ProviderLookupResult() : value_(ProviderLookupFailure{}) {}
  ProviderLookupResult(ProviderLookupSuccess success) : value_(std::move(success)) {}
  ProviderLookupResult(ProviderLookupFailure failure) : value_(std::move(failure)) {}

  static ProviderLookupResult success(Json details) { return ProviderLookupSuccess{std::move(details)}; }
  static ProviderLookupResult failure(bool backendUnavailable, QString message) {
    return ProviderLookupFailure{backendUnavailable, std::move(message)};
  }

  bool isSuccess() const { return std::holds_alternative<ProviderLookupSuccess>(value_); }
  // The details of a success; an empty object for a failure.
  const Json& details() const;
  // False for a success.
  bool backendUnavailable() const;
  // Empty for a success.
  QString message() const;

  const ProviderLookupSuccess* asSuccess() const { return std::get_if<ProviderLookupSuccess>(&value_); }
  const ProviderLookupFailure* asFailure() const { return std::get_if<ProviderLookupFailure>(&value_); }

 private:
  std::variant<ProviderLookupSuccess, ProviderLookupFailure> value_;
};

}  // namespace torvane

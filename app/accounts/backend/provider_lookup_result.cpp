/*
 * Gives a neutral value when the result holds the other alternative, so callers may ask unchecked;
 * details() returns a reference, hence the static empty object.
 */
#include "accounts/backend/provider_lookup_result.h"

namespace torvane {

const Json& ProviderLookupResult::details() const {
  static const Json empty = Json::object();
  const auto* success = asSuccess();
  return success ? success->details : empty;
}

bool ProviderLookupResult::backendUnavailable() const {
  const auto* failure = asFailure();
  return failure && failure->backendUnavailable;
}

QString ProviderLookupResult::message() const {
  const auto* failure = asFailure();
  return failure ? failure->message : QString();
}

}  // namespace torvane

#pragma once

#include <QString>
#include <exception>
#include <stdexcept>
#include <string>

namespace torvane {

// The text of the state error a cancelled load stops with.
inline constexpr char kCatalogueRefreshCancelled[] = "Catalogue refresh cancelled";

// The load was cancelled (or is in a state that forbids going on).
class CatalogueStateError : public std::runtime_error {
 public:
  explicit CatalogueStateError(const std::string& message = kCatalogueRefreshCancelled)
      : std::runtime_error(message) {}
};

// A catalogue answer that is not a JSON list, or not JSON at all. The message names the action,
// never the URL (it carries the password).
class CatalogueFormatError : public std::runtime_error {
 public:
  explicit CatalogueFormatError(const std::string& message) : std::runtime_error(message) {}
  // "Invalid catalogue response for " + action.
  static CatalogueFormatError invalidResponse(const QString& action);
  // The JSON decoder's own complaint about a text that is not JSON.
  static CatalogueFormatError malformedJson(const QString& action, const char* detail);
};

}  // namespace torvane

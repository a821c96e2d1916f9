/*
 * Words the failures of a catalogue answer from the action's name, adding the decoder's detail,
 * which must not be null, for bad JSON.
 */
#include "catalogue/sync/catalogue_sync_errors.h"

namespace torvane {

CatalogueFormatError CatalogueFormatError::invalidResponse(const QString& action) {
  return CatalogueFormatError("Invalid catalogue response for " + action.toStdString());
}

CatalogueFormatError CatalogueFormatError::malformedJson(const QString& action, const char* detail) {
  return CatalogueFormatError("Malformed JSON in the answer to " + action.toStdString() + ": " + detail);
}

}  // namespace torvane

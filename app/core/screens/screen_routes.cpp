/*
 * Builds the three presets, which share the 1000 ms pause. The start-up preset differs from the
 * home refresh in being locked and in going home when done.
 */
#include "core/screens/screen_routes.h"

namespace torvane {

CatalogueLoadingOptions CatalogueLoadingOptions::firstLoad() {
  // Designated initialisers have to follow the declaration order of the fields.
  return {.locked = false,
          .sectionPauseMs = 1000,
          .isRefresh = false,
          .snapshotWithoutStoredKey = false,
          .goHomeWhenDone = true};
}

CatalogueLoadingOptions CatalogueLoadingOptions::homeRefresh() {
  return {.locked = false,
          .sectionPauseMs = 1000,
          .isRefresh = true,
          .snapshotWithoutStoredKey = true,
          .goHomeWhenDone = false};
}

CatalogueLoadingOptions CatalogueLoadingOptions::startup() {
  return {.locked = true,
          .sectionPauseMs = 1000,
          .isRefresh = true,
          .snapshotWithoutStoredKey = true,
          .goHomeWhenDone = true};
}

}  // namespace torvane

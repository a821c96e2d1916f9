#pragma once

#include <QString>

#include "titles/metadata_item.h"

namespace torvane {

// A service title found in the local catalogue: the movie's stream_id or the series' series_id.
struct CatalogueMatch {
  MetadataItem item;
  QString localId;
  bool operator==(const CatalogueMatch&) const = default;
};

}  // namespace torvane

#pragma once

#include <QString>

namespace torvane {

enum class MetadataType { movie, series };

// "movie" or "series": the name in cache keys and in the JSON of items.
QString metadataTypeName(MetadataType type);
// The service's word in paths: "movie" or "tv".
QString metadataPathWord(MetadataType type);

}  // namespace torvane

/*
 * Maps the enum to its two spellings, which differ only for series; any other value reads as
 * movie.
 */
#include "titles/metadata_type.h"

namespace torvane {

QString metadataTypeName(MetadataType type) {
  return type == MetadataType::series ? QStringLiteral("series") : QStringLiteral("movie");
}

QString metadataPathWord(MetadataType type) {
  return type == MetadataType::series ? QStringLiteral("tv") : QStringLiteral("movie");
}

}  // namespace torvane

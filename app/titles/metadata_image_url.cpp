/*
 * Joins an image origin, a size and a path into one address: size w500 and path "/a.jpg" end in
 * "/t/p/w500/a.jpg".
 */
#include "titles/metadata_image_url.h"

namespace torvane {

std::optional<QString> metadataImageUrl(const Json& path, QStringView size, const QString& imageOrigin) {
  if (imageOrigin.isEmpty() || !path.is_string()) return std::nullopt;
  const QString text = toQString(path.get_ref<const std::string&>());
  if (!text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("//"))) return std::nullopt;
  return imageOrigin + QStringLiteral("/t/p/") + size + text;
}

}  // namespace torvane

#pragma once

#include <QString>
#include <optional>

#include "platform/json.h"
#include "titles/metadata_type.h"

namespace torvane {

// One title of the metadata service.
struct MetadataItem {
  qint64 id = 0;
  MetadataType type = MetadataType::movie;
  QString title;
  std::optional<QString> originalTitle;
  std::optional<int> year;
  std::optional<QString> posterUrl;    // size w500
  std::optional<QString> backdropUrl;  // size w780
  std::optional<double> rating;

  // From a search, discovery, trending or credits result: none unless `id` is a number and
  // `title` (else `name`) is text that is not blank.
  static std::optional<MetadataItem> fromResult(const Json& result, MetadataType type,
                                                const QString& imageOrigin);
  // From toJson's form: none unless `id` is a number and `title` is text.
  static std::optional<MetadataItem> fromJson(const Json& json);
  // Keys id, type, title, originalTitle, year, poster, backdrop, rating; absent values null.
  Json toJson() const;

  bool operator==(const MetadataItem&) const = default;
};

}  // namespace torvane

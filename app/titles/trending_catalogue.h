#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "platform/json.h"
#include "titles/metadata_item.h"

namespace torvane {

// A trending title and the local movie (stream_id) or series (series_id) it names, if any.
struct TrendingEntry {
  MetadataItem item;
  std::optional<QString> localId;

  // The item's JSON fields followed by `localId` (text or null).
  static std::optional<TrendingEntry> fromJson(const Json& json);
  Json toJson() const;
  TrendingEntry unmatched() const { return {item, std::nullopt}; }
  bool operator==(const TrendingEntry&) const = default;
};

// This week's trending movies and series, matched against one revision of the local catalogue.
struct TrendingCatalogue {
  QList<TrendingEntry> movies;
  QList<TrendingEntry> series;
  QString revision;
  qint64 savedAt = 0;  // ms since the epoch

  // Keys movies, series, revision, savedAt.
  static TrendingCatalogue fromJson(const Json& json);
  Json toJson() const;
  bool operator==(const TrendingCatalogue&) const = default;
};

// "trending_catalog_v1_" + scope + "|" + language.
QString trendingCatalogueKey(const QString& scope, const QString& language);

}  // namespace torvane

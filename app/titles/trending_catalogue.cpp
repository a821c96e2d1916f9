/*
 * Converts trending entries and catalogues to and from JSON, the form in which the cache stores
 * them and takes over the matcher's output. Reading is lenient: an entry whose item can't be read
 * is dropped, and the revision and time have defaults.
 */
#include "titles/trending_catalogue.h"

#include "core/preference_keys.h"
#include "titles/metadata_json.h"

namespace torvane {
namespace {

QList<TrendingEntry> entriesOf(const Json& list) {
  QList<TrendingEntry> entries;
  for (const Json* object : jsonObjects(list)) {
    if (std::optional<TrendingEntry> entry = TrendingEntry::fromJson(*object))
      entries.push_back(std::move(*entry));
  }
  return entries;
}

Json entriesJson(const QList<TrendingEntry>& entries) {
  Json list = Json::array();
  for (const TrendingEntry& entry : entries) list.push_back(entry.toJson());
  return list;
}

}  // namespace

std::optional<TrendingEntry> TrendingEntry::fromJson(const Json& json) {
  std::optional<MetadataItem> item = MetadataItem::fromJson(json);
  // The item alone decides whether there is an entry; a localId that gives no text only leaves it
  // unmatched.
  if (!item) return std::nullopt;
  return TrendingEntry{std::move(*item), jsonText(jsonMemberOrNull(json, "localId"))};
}

Json TrendingEntry::toJson() const {
  Json json = item.toJson();
  json["localId"] = localId ? Json(toStdString(*localId)) : Json();
  return json;
}

TrendingCatalogue TrendingCatalogue::fromJson(const Json& json) {
  TrendingCatalogue catalogue;
  catalogue.movies = entriesOf(jsonMemberOrNull(json, "movies"));
  catalogue.series = entriesOf(jsonMemberOrNull(json, "series"));
  // The matcher's lists come through here without a revision or time, so these read as empty and 0
  // until the cache sets them.
  catalogue.revision = jsonText(jsonMemberOrNull(json, "revision")).value_or(QString());
  catalogue.savedAt = jsonWholeNumber(jsonMemberOrNull(json, "savedAt")).value_or(0);
  return catalogue;
}

Json TrendingCatalogue::toJson() const {
  Json json = Json::object();
  json["movies"] = entriesJson(movies);
  json["series"] = entriesJson(series);
  json["revision"] = toStdString(revision);
  json["savedAt"] = savedAt;
  return json;
}

QString trendingCatalogueKey(const QString& scope, const QString& language) {
  // Scope "a" and language "en" end the key in "a|en"; the cache finds the other stored catalogues
  // by the common prefix.
  return PreferenceKeys::trendingCatalogPrefix + scope + QLatin1Char('|') + language;
}

}  // namespace torvane

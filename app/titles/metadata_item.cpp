/*
 * Converts a title between a service result, the MetadataItem struct and the client's own JSON
 * form. fromResult derives the full image addresses and the year, and toJson writes those derived
 * values, so fromJson needs no image origin to restore them. The key names in toJson and fromJson
 * must be changed together, or a field is lost on the way back.
 */
#include "titles/metadata_item.h"

#include <limits>

#include "titles/metadata_image_url.h"
#include "titles/metadata_json.h"

namespace torvane {
namespace {

Json optionalText(const std::optional<QString>& text) {
  return text ? Json(toStdString(*text)) : Json();
}

}  // namespace

std::optional<MetadataItem> MetadataItem::fromResult(const Json& result, MetadataType type,
                                                     const QString& imageOrigin) {
  const std::optional<qint64> id = jsonWholeNumber(jsonMemberOrNull(result, "id"));
  const std::optional<QString> title = jsonString(jsonFirstPresent(result, {"title", "name"}));
  // The key was chosen by null alone, so a blank "title" rejects the result even if "name" has
  // text.
  if (!id || !title || title->trimmed().isEmpty()) return std::nullopt;
  MetadataItem item;
  item.id = *id;
  item.type = type;
  item.title = *title;
  item.originalTitle = jsonText(jsonFirstPresent(result, {"original_title", "original_name"}));
  const QString date =
      jsonText(jsonFirstPresent(result, {"release_date", "first_air_date"})).value_or(QString());
  // "2021-05-04" gives 2021; a missing date became empty text above, which gives no year.
  item.year = yearOfDateText(date);
  item.posterUrl = metadataImageUrl(jsonMemberOrNull(result, "poster_path"), u"w500", imageOrigin);
  item.backdropUrl = metadataImageUrl(jsonMemberOrNull(result, "backdrop_path"), u"w780", imageOrigin);
  // Only a JSON number counts here, whereas MetadataDetails::rating also parses a number written
  // as text.
  item.rating = jsonReal(jsonMemberOrNull(result, "vote_average"));
  return item;
}

std::optional<MetadataItem> MetadataItem::fromJson(const Json& json) {
  const std::optional<qint64> id = jsonWholeNumber(jsonMemberOrNull(json, "id"));
  const std::optional<QString> title = jsonString(jsonMemberOrNull(json, "title"));
  if (!id || !title) return std::nullopt;
  MetadataItem item;
  item.id = *id;
  // Any value but "series", including a missing one, reads as a movie. The literal must match what
  // metadataTypeName gives for a series, or series would come back as movies.
  item.type = jsonMemberOrNull(json, "type") == "series" ? MetadataType::series : MetadataType::movie;
  item.title = *title;
  item.originalTitle = jsonString(jsonMemberOrNull(json, "originalTitle"));
  // A year outside int's range is dropped, but the item itself is kept.
  if (const std::optional<qint64> year = jsonWholeNumber(jsonMemberOrNull(json, "year"));
      year && *year >= std::numeric_limits<int>::min() && *year <= std::numeric_limits<int>::max())
    item.year = int(*year);
  item.posterUrl = jsonString(jsonMemberOrNull(json, "poster"));
  item.backdropUrl = jsonString(jsonMemberOrNull(json, "backdrop"));
  item.rating = jsonReal(jsonMemberOrNull(json, "rating"));
  return item;
}

Json MetadataItem::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["type"] = toStdString(metadataTypeName(type));
  json["title"] = toStdString(title);
  json["originalTitle"] = optionalText(originalTitle);
  // An absent year is written as null rather than 0, and fromJson reads null back as nullopt.
  json["year"] = year ? Json(*year) : Json();
  json["poster"] = optionalText(posterUrl);
  json["backdrop"] = optionalText(backdropUrl);
  json["rating"] = rating ? Json(*rating) : Json();
  return json;
}

}  // namespace torvane

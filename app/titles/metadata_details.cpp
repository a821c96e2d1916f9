/*
 * Gives typed, read-only access to a details map kept as JSON. fromData decides once whether a map
 * is admitted; after that an accessor looks its key up in data_ on demand, so nothing is parsed
 * ahead or cached. Missing or mistyped values come out as empty text, an empty list, nullopt or,
 * for the id, 0, rather than as errors. The image accessors also need imageOrigin_, because the
 * map holds paths and not full addresses for them.
 */
#include "titles/metadata_details.h"

#include <cmath>
#include <limits>

#include "titles/metadata_image_url.h"
#include "titles/metadata_json.h"

namespace torvane {
namespace {

// Narrows only when the value fits an int: 3000000000 gives nullopt instead of a wrapped number.
std::optional<int> smallWhole(const std::optional<qint64>& value) {
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
    return std::nullopt;
  return int(*value);
}

QString joinedNames(const Json& list) {
  QStringList names;
  // Entries without a text name are skipped, so no empty piece appears between two commas.
  for (const Json* entry : jsonObjects(list)) {
    if (std::optional<QString> name = jsonString(jsonMemberOrNull(*entry, "name"))) names.push_back(*name);
  }
  return names.join(QStringLiteral(", "));
}

}  // namespace

std::optional<MetadataDetails> MetadataDetails::fromData(const Json& data, const QString& imageOrigin) {
  // Any JSON number passes here, so id() still has to cope: 17.9 is cut to 17, and a number beyond
  // 64 bits reads as 0.
  if (!data.is_object() || !jsonMemberOrNull(data, "id").is_number()) return std::nullopt;
  return MetadataDetails(data, imageOrigin);
}

QString MetadataDetails::text(std::initializer_list<const char*> keys) const {
  // The order of the keys is their priority. Only null or absence moves on to the next key, so an
  // empty "title" is still chosen over a filled "name".
  return jsonText(jsonFirstPresent(data_, keys)).value_or(QString());
}

qint64 MetadataDetails::id() const {
  return jsonWholeNumber(jsonMemberOrNull(data_, "id")).value_or(0);
}

QString MetadataDetails::title() const {
  return text({"title", "name"});
}

QString MetadataDetails::originalTitle() const {
  return text({"original_title", "original_name"});
}

QString MetadataDetails::overview() const {
  return text({"overview"});
}

QString MetadataDetails::releaseDate() const {
  return text({"release_date", "first_air_date"});
}

std::optional<double> MetadataDetails::rating() const {
  return jsonNumberFromText(jsonMemberOrNull(data_, "vote_average"));
}

std::optional<int> MetadataDetails::runtimeMinutes() const {
  const std::optional<double> minutes = jsonNumberFromText(jsonMemberOrNull(data_, "runtime"));
  // The bound is 2^31 and must be tested before the cast, since converting a double outside int's
  // range is undefined. The cast drops the fraction: 97.8 gives 97.
  if (!minutes || std::fabs(*minutes) >= 2147483648.0) return std::nullopt;
  return int(*minutes);
}

QList<Json> MetadataDetails::genres() const {
  QList<Json> list;
  // Entries are copied, so the returned list stays valid after this record is gone.
  for (const Json* genre : jsonObjects(jsonMemberOrNull(data_, "genres"))) list.push_back(*genre);
  return list;
}

QString MetadataDetails::genreNames() const {
  return joinedNames(jsonMemberOrNull(data_, "genres"));
}

QString MetadataDetails::countries() const {
  return joinedNames(jsonMemberOrNull(data_, "production_countries"));
}

QString MetadataDetails::status() const {
  return text({"status"});
}

std::optional<int> MetadataDetails::seasonCount() const {
  return smallWhole(jsonWholeNumber(jsonMemberOrNull(data_, "number_of_seasons")));
}

std::optional<int> MetadataDetails::episodeCount() const {
  return smallWhole(jsonWholeNumber(jsonMemberOrNull(data_, "number_of_episodes")));
}

QString MetadataDetails::director() const {
  return text({"director"});
}

QList<Json> MetadataDetails::cast() const {
  QList<Json> list;
  for (const Json* member : jsonObjects(jsonMemberOrNull(data_, "cast"))) list.push_back(*member);
  return list;
}

QStringList MetadataDetails::gallery() const {
  QStringList urls;
  const Json& list = jsonMemberOrNull(data_, "gallery");
  if (!list.is_array()) return urls;
  for (const Json& url : list) {
    // Entries are already full addresses when normalizeDetailsAnswer built the map, so no origin
    // is added here.
    if (std::optional<QString> text = jsonString(url)) urls.push_back(*text);
  }
  return urls;
}

std::optional<QString> MetadataDetails::posterUrl() const {
  return metadataImageUrl(jsonMemberOrNull(data_, "poster_path"), u"w500", imageOrigin_);
}

std::optional<QString> MetadataDetails::backdropUrl() const {
  return metadataImageUrl(jsonMemberOrNull(data_, "backdrop_path"), u"w1280", imageOrigin_);
}

std::optional<QString> MetadataDetails::logoUrl() const {
  return metadataImageUrl(jsonMemberOrNull(data_, "logo_path"), u"w500", imageOrigin_);
}

}  // namespace torvane

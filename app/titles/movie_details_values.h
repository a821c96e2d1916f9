#pragma once

#include <QString>

#include "catalogue/movy.h"
#include "platform/json.h"
#include "titles/metadata_details.h"

namespace torvane {

// What the movie page shows besides the row's flags, from the row, the player API's
// get_vod_info answer and the metadata record.
struct MovieDetailsValues {
  QString name;
  QString posterUrl;
  QString backdropUrl;
  QString plot;
  QString director;
  QString cast;
  QString releaseDate;
  QString duration;
  QString genre;
  QString containerExtension = QStringLiteral("mp4");
};

// A value's text trimmed; the empty text for absent or null.
QString trimmedText(const Json& object, const char* key);

// The provider's values from `info` and `movie_data` (each an empty map when not an object).
void applyVodInfo(MovieDetailsValues& values, const Json& info, const Json& movieData, const Movy& row);
// The metadata record's values over them, each where the record has one.
void applyMovieMetadata(MovieDetailsValues& values, const MetadataDetails& details);

// The rating chip: the record's rating with one decimal when above 0, else the row's rating,
// else the empty text (the page shows "No Rating").
QString movieRatingText(const std::optional<MetadataDetails>& details, const QString& rowRating);

}  // namespace torvane

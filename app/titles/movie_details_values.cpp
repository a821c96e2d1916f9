/*
 * Fills the movie page's values in two layers. applyVodInfo writes the provider's fields, with the
 * catalogue row standing in for name and poster, and applyMovieMetadata then replaces only those
 * for which the record has something. The order matters: applyVodInfo run last would put the
 * provider's values, even empty ones, back over the record's.
 */
#include "titles/movie_details_values.h"

namespace torvane {

QString trimmedText(const Json& object, const char* key) {
  return jsonText(object, key).value_or(QString()).trimmed();
}

namespace {

QString castOf(const Json& info) {
  // `actors` stands in only when `cast` is absent or null; an empty cast stays empty.
  const auto cast = info.is_object() ? info.find("cast") : info.end();
  if (info.is_object() && cast != info.end() && !cast->is_null()) return trimmedText(info, "cast");
  return trimmedText(info, "actors");
}

}  // namespace

void applyVodInfo(MovieDetailsValues& values, const Json& infoIn, const Json& movieDataIn, const Movy& row) {
  const Json info = infoIn.is_object() ? infoIn : Json::object();
  const Json movieData = movieDataIn.is_object() ? movieDataIn : Json::object();
  const QString name = trimmedText(movieData, "name");
  // Absent, null and blank names all arrive here as the empty text, so one check covers the three.
  values.name = name.isEmpty() ? row.name : name;
  const QString image = trimmedText(info, "movie_image");
  values.posterUrl = image.isEmpty() ? row.streamIcon : image;
  // Assigned even when empty, so a later call with a sparser answer clears earlier text;
  // backdropUrl is left alone.
  values.plot = trimmedText(info, "plot");
  values.director = trimmedText(info, "director");
  values.cast = castOf(info);
  values.releaseDate = trimmedText(info, "releasedate");
  values.duration = trimmedText(info, "duration");
  values.genre = trimmedText(info, "genre");
  const QString extension = trimmedText(movieData, "container_extension");
  values.containerExtension = extension.isEmpty() ? QStringLiteral("mp4") : extension;
}

void applyMovieMetadata(MovieDetailsValues& values, const MetadataDetails& details) {
  // Director, cast and containerExtension have no counterpart here and keep the provider's values.
  if (const QString title = details.title(); !title.isEmpty()) values.name = title;
  if (const auto poster = details.posterUrl()) values.posterUrl = *poster;
  if (const auto backdrop = details.backdropUrl()) values.backdropUrl = *backdrop;
  if (const QString overview = details.overview(); !overview.isEmpty()) values.plot = overview;
  if (const QString date = details.releaseDate(); !date.isEmpty()) values.releaseDate = date;
  if (const QString genres = details.genreNames(); !genres.isEmpty()) values.genre = genres;
  if (const auto runtime = details.runtimeMinutes()) values.duration = QString::number(*runtime) + " min";
}

QString movieRatingText(const std::optional<MetadataDetails>& details, const QString& rowRating) {
  if (details) {
    // A rating of 7.46 shows as 7.5; a rating of 0 counts as unrated and falls through to the
    // row's.
    if (const auto rating = details->rating(); rating && *rating > 0) return QString::number(*rating, 'f', 1);
  }
  return rowRating;
}

}  // namespace torvane

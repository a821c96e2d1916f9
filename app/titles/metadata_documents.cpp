/*
 * Cuts the service's large answers down to the keys and list lengths the client keeps. Each parser
 * builds a new JSON object from copies, so the result does not depend on the answer's lifetime.
 * Lookups go through jsonMemberOrNull, which lets a missing level such as "credits" or "images"
 * turn into nulls and empty lists instead of an exception. normalizeDetailsAnswer does the most
 * work: it merges movie and series fields into the one map that MetadataDetails reads.
 */
#include "titles/metadata_documents.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

#include "titles/metadata_image_url.h"
#include "titles/metadata_json.h"

namespace torvane {
namespace {

Json reduced(const Json& entry, std::initializer_list<const char*> keys) {
  Json out = Json::object();
  for (const char* key : keys) out[key] = jsonMemberOrNull(entry, key);
  return out;
}

Json reducedList(const Json& list, size_t limit, std::initializer_list<const char*> keys) {
  Json out = Json::array();
  // The limit is applied while objects are collected, so an entry that is not an object does not
  // use up a place.
  for (const Json* entry : jsonObjects(list, limit)) out.push_back(reduced(*entry, keys));
  return out;
}

void copyKeys(const Json& answer, Json& out, std::initializer_list<const char*> keys) {
  for (const char* key : keys) out[key] = jsonMemberOrNull(answer, key);
}

int logoLanguageRank(const Json& logo, QStringView base) {
  const Json& language = jsonMemberOrNull(logo, "iso_639_1");
  // Null has to be tested before the text is read: jsonString gives nullopt for it, which would
  // drop the logo to rank 3. A logo with no language key also reads as null and gets rank 2.
  if (language.is_null()) return 2;
  const std::optional<QString> text = jsonString(language);
  if (text && *text == base) return 0;
  if (text && *text == QLatin1String("en")) return 1;
  return 3;
}

}  // namespace

// "pt-BR" gives "pt" and "en" stays as it is. The result is a view into the caller's text, which
// must outlive it.
QStringView languageBase(QStringView language) {
  const qsizetype dash = language.indexOf(u'-');
  return dash < 0 ? language : language.left(dash);
}

Json parseDiscoveryPage(const Json& answer) {
  Json out = Json::object();
  copyKeys(answer, out, {"page", "total_pages"});
  out["results"] =
      reducedList(jsonMemberOrNull(answer, "results"), 10,
                  {"id", "title", "name", "original_title", "original_name", "release_date", "first_air_date",
                   "poster_path", "backdrop_path", "vote_average", "genre_ids"});
  return out;
}

Json parsePersonDocument(const Json& answer) {
  Json out = Json::object();
  copyKeys(answer, out,
           {"id", "name", "biography", "birthday", "deathday", "place_of_birth", "profile_path",
            "known_for_department"});
  Json credits = Json::array();
  for (const Json* entry :
       jsonObjects(jsonMemberOrNull(jsonMemberOrNull(answer, "combined_credits"), "cast"))) {
    // The cap counts accepted credits, so entries dropped by the media type test below do not use
    // it up. That is why jsonObjects is called without a limit here.
    if (credits.size() >= 350) break;
    const Json& media = jsonMemberOrNull(*entry, "media_type");
    if (media != "movie" && media != "tv") continue;
    credits.push_back(reduced(*entry, {"id", "media_type", "title", "name", "original_title", "original_name",
                                       "release_date", "first_air_date", "poster_path", "backdrop_path",
                                       "vote_average", "character", "genre_ids"}));
  }
  out["credits"] = std::move(credits);
  return out;
}

Json parseSeasonDocument(const Json& answer) {
  Json out = Json::object();
  copyKeys(answer, out, {"id"});
  out["episodes"] = reducedList(
      jsonMemberOrNull(answer, "episodes"), 50,
      {"episode_number", "season_number", "name", "overview", "still_path", "runtime", "air_date"});
  return out;
}

Json pickLogoPath(const Json& answer, QStringView language) {
  // These pointers lead into the answer, so sorting rearranges pointers and copies no logo.
  std::vector<const Json*> logos = jsonObjects(jsonMemberOrNull(jsonMemberOrNull(answer, "images"), "logos"));
  const QStringView base = languageBase(language);
  // For "pt-BR", logos tagged en, null, fr, pt are tried in the order pt, en, null, fr. The sort
  // must be stable to keep the service's order among equal ranks.
  std::stable_sort(logos.begin(), logos.end(), [base](const Json* a, const Json* b) {
    return logoLanguageRank(*a, base) < logoLanguageRank(*b, base);
  });
  for (const Json* logo : logos) {
    const Json& path = jsonMemberOrNull(*logo, "file_path");
    // A logo whose path is not text is passed over, and the next best one gets its turn.
    if (path.is_string()) return path;
  }
  return Json();
}

Json normalizeDetailsAnswer(const Json& answer, QStringView language, const QString& imageOrigin) {
  Json out = Json::object();
  copyKeys(answer, out,
           {"id", "title", "name", "original_title", "original_name", "overview", "poster_path",
            "backdrop_path", "release_date", "first_air_date", "vote_average"});
  Json runtime = jsonMemberOrNull(answer, "runtime");
  // Only a null or absent runtime falls back to the episode run times, so a runtime of 0 is kept.
  // The first number in the list wins: [null, 45, 50] gives 45.
  if (runtime.is_null()) {
    const Json& episodeRunTimes = jsonMemberOrNull(answer, "episode_run_time");
    if (episodeRunTimes.is_array()) {
      const auto first = std::find_if(episodeRunTimes.begin(), episodeRunTimes.end(),
                                      [](const Json& value) { return value.is_number(); });
      if (first != episodeRunTimes.end()) runtime = *first;
    }
  }
  out["runtime"] = runtime;
  copyKeys(answer, out,
           {"genres", "production_countries", "status", "number_of_seasons", "number_of_episodes"});

  const Json& credits = jsonMemberOrNull(answer, "credits");
  QStringList directors;
  for (const Json* member : jsonObjects(jsonMemberOrNull(credits, "crew"))) {
    if (jsonMemberOrNull(*member, "job") != "Director") continue;
    if (std::optional<QString> name = jsonString(jsonMemberOrNull(*member, "name")))
      directors.push_back(*name);
  }
  // Several directors become one text, such as "A, B". With none, this is an empty string and not
  // null, unlike the copied keys.
  out["director"] = toStdString(directors.join(QStringLiteral(", ")));
  out["logo_path"] = pickLogoPath(answer, language);

  const Json& images = jsonMemberOrNull(answer, "images");
  Json gallery = Json::array();
  // Shared by both addImages calls below, so a poster whose address was already added as a
  // backdrop is left out.
  QSet<QString> seen;
  auto addImages = [&](const Json& list, size_t limit) {
    // The limit picks the images before they are checked, so one with an unusable path or a
    // repeated address still takes a place. With limits 6 and 4 the gallery holds at most 10
    // addresses, backdrops first.
    for (const Json* image : jsonObjects(list, limit)) {
      const std::optional<QString> url =
          metadataImageUrl(jsonMemberOrNull(*image, "file_path"), u"w1280", imageOrigin);
      if (!url || seen.contains(*url)) continue;
      seen.insert(*url);
      gallery.push_back(toStdString(*url));
    }
  };
  addImages(jsonMemberOrNull(images, "backdrops"), 6);
  addImages(jsonMemberOrNull(images, "posters"), 4);
  out["gallery"] = std::move(gallery);
  out["cast"] =
      reducedList(jsonMemberOrNull(credits, "cast"), 10, {"id", "name", "character", "profile_path"});
  return out;
}

}  // namespace torvane

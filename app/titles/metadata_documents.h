#pragma once

#include <QString>
#include <QStringView>

#include "platform/json.h"

namespace torvane {

// What the client keeps of the service's answers. Lists count only their JSON objects, and a
// reduced entry has every listed key (null where the answer lacked it).

// page, total_pages, results (the first 10, reduced).
Json parseDiscoveryPage(const Json& answer);
// id, name, biography, birthday, deathday, place_of_birth, profile_path, known_for_department,
// credits (the first 350 movie or tv entries of combined_credits.cast, reduced).
Json parsePersonDocument(const Json& answer);
// id, episodes (the first 50, reduced).
Json parseSeasonDocument(const Json& answer);

// The normalised details map of a details answer (with credits and images appended).
Json normalizeDetailsAnswer(const Json& answer, QStringView language, const QString& imageOrigin);
// The file path of the logo in the language's own language, else English, else without a
// language, else any other (the service's order within a rank); null when there is none.
Json pickLogoPath(const Json& answer, QStringView language);
// The part of a language tag before the first "-".
QStringView languageBase(QStringView language);

}  // namespace torvane

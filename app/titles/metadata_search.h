#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "platform/json.h"
#include "titles/metadata_type.h"

namespace torvane {

// type name | normalised cleaned title | cleaned year or nothing | language in lower case with
// "_" read as "-".
QString detailsCacheKey(MetadataType type, const QString& title, const QString& language);

// The search result that names the local title: the only year-compatible result with a name
// equal to the title's; among several, the only one whose date starts with the title's year;
// else the only year-compatible result with a name (more than 3 characters) that contains or is
// contained in the title's (also more than 3). None otherwise. Results are JSON objects.
std::optional<Json> pickSearchResult(const QString& title, const QList<Json>& results);

}  // namespace torvane

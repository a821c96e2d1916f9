#pragma once

#include <QString>

#include "core/translations.h"

namespace torvane {

// "unknown", "yes", "no" and "active" (any case) in the interface language; other values as given.
QString translateAccountValue(const QString& value, const Translations& t);
// Seconds since the epoch (an integer above 0) as a local dd/MM/yyyy date; other texts as they
// are, "Unknown" for an empty one.
QString formatEpochDate(const QString& text);
// "1"/"true" → "yes", "0"/"false" → "no" (any case), empty → "unknown", others unchanged.
QString formatYesNo(const QString& text);

}  // namespace torvane

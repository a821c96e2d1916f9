#pragma once

#include <QString>

#include "titles/match_titles_to_catalogue.h"
#include "titles/title_cleaning.h"

namespace torvane::reference {

// The title rules written the straightforward way: the regular expressions as they read, one
// index of every local title, and a scan of the whole index for the fuzzy comparison. What the
// fast implementation is checked and timed against.
CleanedTitle cleanTitle(const QString& text);
QString normalizeTitle(const QString& text);
TitleMatchOutput matchTitlesToCatalogue(const TitleMatchInput& input);

}  // namespace torvane::reference

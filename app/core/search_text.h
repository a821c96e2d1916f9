#pragma once

#include <QString>

namespace torvane {

// A name or query lower-cased for matching: QString::toLower, then a combining dot above (U+0307)
// right after an "i" is dropped. toLower("İ") is "i" + U+0307, so without this "istanbul" would
// never find "İSTANBUL". Every name filter (search, grids, live TV, catch-up) matches with it.
QString searchFold(const QString& text);

// Whether a searchFold-ed name contains a searchFold-ed query (an empty query matches every name).
inline bool foldedNameMatches(const QString& foldedName, const QString& foldedQuery) {
  return foldedName.contains(foldedQuery);
}

}  // namespace torvane

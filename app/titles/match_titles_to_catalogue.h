#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/json.h"
#include "titles/local_title_rows.h"

namespace torvane {

// What the matching worker receives: the service's items (MetadataItem JSON objects) of each
// kind and the local rows of that kind (shared read-only, not copied). Plain data.
struct TitleMatchInput {
  Json movies = Json::array();
  Json series = Json::array();
  std::shared_ptr<const std::vector<LocalTitleRow>> providerMovies;
  std::shared_ptr<const std::vector<LocalTitleRow>> providerSeries;
};

// The items of each kind in their order, each a copy with `localId`: the matched local id as
// text, or null.
struct TitleMatchOutput {
  Json movies = Json::array();
  Json series = Json::array();
};

// For each item, the local title it names: the rows whose cleaned, normalised name equals one of
// the item's names (title, original title); when those give no pick, the rows whose name (4
// characters or more) contains or is contained in one of them (4 or more). Among the candidates
// the year decides (see pickLocalCandidate). Runs on a worker thread; touches nothing shared.
TitleMatchOutput matchTitlesToCatalogue(const TitleMatchInput& input);

// One kind: `items` against `rows`.
Json matchTitlesOfKind(const Json& items, const std::vector<LocalTitleRow>& rows);

// A local title that may be the one an item names.
struct LocalCandidate {
  QString id;
  std::optional<int> year;
};

// One candidate per id (the ids in order of first occurrence, each with the last candidate that
// had it). Without an item year: the only candidate, else none. With one: the first candidate
// of exactly that year among those within one year of it, else the first of those, else the
// first candidate without a year, else none.
std::optional<QString> pickLocalCandidate(const std::vector<LocalCandidate>& candidates,
                                          std::optional<int> itemYear);

}  // namespace torvane

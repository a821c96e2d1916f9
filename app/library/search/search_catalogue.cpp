/*
 * Searches channels, movies and series by name with one query. Each setter stores a list and
 * builds its folded name index, and results() folds the query, asks the index of each wanted kind
 * for match positions and copies those rows out. A list and its index must therefore change
 * together.
 */
#include "library/search/search_catalogue.h"

#include "core/search_text.h"

namespace torvane {

namespace {

// Works for any list with size() whose rows have a name. Names go in by row order, so a position
// found in the index is also the row's position in the list.
template <typename Rows>
FoldedNameIndex indexNames(const Rows& rows) {
  FoldedNameIndex index;
  index.reserve(rows.size(), rows.size() * 24);
  for (const auto& row : rows) index.append(row.name);
  return index;
}

bool wants(SearchMediaFilter filter, SearchMediaFilter kind) {
  return filter == SearchMediaFilter::all || filter == kind;
}

}  // namespace

void SearchCatalogue::setChannels(QList<Channel> channels) {
  channels_ = std::move(channels);
  // Built from the member, because the parameter has just been moved from.
  channelNames_ = indexNames(channels_);
}

void SearchCatalogue::setMovies(MovieList movies) {
  movies_ = std::move(movies);
  movieNames_ = indexNames(movies_);
}

void SearchCatalogue::setSeries(QList<Sery> series) {
  series_ = std::move(series);
  seriesNames_ = indexNames(series_);
}

QString SearchCatalogue::needle(const QString& query) {
  return searchFold(query.trimmed());
}

// The cap holds per kind, not for the whole answer: with the filter on all, 50 matching channels
// and 3 matching movies give 20 channels and 3 movies.
SearchResults SearchCatalogue::results(const QString& query, SearchMediaFilter filter) const {
  SearchResults results;
  const QString folded = needle(query);
  // Every name contains the empty string, so without this return a blank query would list the
  // first rows of each kind.
  if (folded.isEmpty()) return results;
  if (wants(filter, SearchMediaFilter::live)) {
    for (qsizetype i : channelNames_.firstMatches(folded, kMaxPerKind)) results.channels << channels_.at(i);
  }
  if (wants(filter, SearchMediaFilter::movies)) {
    for (qsizetype i : movieNames_.firstMatches(folded, kMaxPerKind)) results.movies << movies_.at(i);
  }
  if (wants(filter, SearchMediaFilter::series)) {
    for (qsizetype i : seriesNames_.firstMatches(folded, kMaxPerKind)) results.series << series_.at(i);
  }
  return results;
}

}  // namespace torvane

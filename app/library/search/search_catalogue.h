#pragma once

#include <QList>
#include <QString>

#include "catalogue/channel.h"
#include "catalogue/movie_list.h"
#include "catalogue/sery.h"
#include "core/folded_name_index.h"
#include "library/screens/library_routes.h"

namespace torvane {

// What one query finds: at most kMaxPerKind rows of each kind, in list order.
struct SearchResults {
  QList<Channel> channels;
  QList<Movy> movies;
  QList<Sery> series;
  qsizetype count() const { return channels.size() + movies.size() + series.size(); }
};

// The three lists the search reads once, with their names folded once per list. Matching is the
// trimmed, folded query as a substring of the folded name; the scan of a kind stops at its
// twentieth match.
class SearchCatalogue {
 public:
  static constexpr qsizetype kMaxPerKind = 20;

  void setChannels(QList<Channel> channels);
  void setMovies(MovieList movies);
  void setSeries(QList<Sery> series);

  const QList<Channel>& channels() const { return channels_; }
  const MovieList& movies() const { return movies_; }
  const QList<Sery>& series() const { return series_; }

  // The query as matched: surrounding white space removed, folded.
  static QString needle(const QString& query);
  // Empty for an empty needle and for the kinds the filter leaves out.
  SearchResults results(const QString& query, SearchMediaFilter filter) const;

 private:
  QList<Channel> channels_;
  MovieList movies_;
  QList<Sery> series_;
  FoldedNameIndex channelNames_;
  FoldedNameIndex movieNames_;
  FoldedNameIndex seriesNames_;
};

}  // namespace torvane

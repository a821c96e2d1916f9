/*
 * Turns imported records into the values that get stored. A title listed under several categories
 * is first copied once per category, then each record is mapped field by field to a companion row,
 * with its UTF-8 texts decoded to QString. The functions share no state and leave their input
 * unchanged.
 */
#include "catalogue/sync/imported_records.h"

#include <QString>

namespace torvane {

namespace {

// The explicit length keeps a NUL byte inside the text from cutting it short; invalid UTF-8
// becomes replacement characters instead of failing.
QString text(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// Category ids "5" and "9" give two copies, with categoryId "5" and "9" in that order; each copy
// still carries the whole categoryIds list.
template <typename Record>
std::vector<Record> expandPerCategory(const Record& record) {
  std::vector<Record> copies;
  if (record.categoryIds.empty()) {
    Record copy = record;
    // The copy may bring along a categoryId of its own, which must not survive when the list is
    // empty.
    copy.categoryId.clear();
    copies.push_back(std::move(copy));
    return copies;
  }
  copies.reserve(record.categoryIds.size());
  for (const std::string& id : record.categoryIds) {
    Record copy = record;
    copy.categoryId = id;
    copies.push_back(std::move(copy));
  }
  return copies;
}

}  // namespace

std::vector<ImportedMovie> expandMoviePerCategory(const ImportedMovie& movie) {
  return expandPerCategory(movie);
}

std::vector<ImportedSeries> expandSeriesPerCategory(const ImportedSeries& series) {
  return expandPerCategory(series);
}

ChannelCategoriesCompanion categoryCompanionFromImport(const ImportedCategory& category) {
  ChannelCategoriesCompanion row;
  row.categoryId = text(category.categoryId);
  row.categoryName = text(category.categoryName);
  row.parentId = text(category.parentId);
  row.type = categoryTypeName(category.type);
  return row;
}

ChannelsCompanion channelCompanionFromImport(const ImportedChannel& channel) {
  ChannelsCompanion row;
  row.streamId = text(channel.streamId);
  row.name = text(channel.name);
  row.streamIcon = text(channel.streamIcon);
  row.categoryId = text(channel.categoryId);
  row.categoryName = text(channel.categoryName);
  row.directSource = text(channel.directSource);
  row.tvArchive = channel.tvArchive;
  row.epgChannelId = channel.epgChannelId;
  return row;
}

// The row has room for one category only and categoryIds is not read, so a title in several
// categories has to be expanded before this call.
MoviesCompanion movieCompanionFromImport(const ImportedMovie& movie) {
  MoviesCompanion row;
  row.name = text(movie.name);
  row.streamId = text(movie.streamId);
  row.streamIcon = text(movie.streamIcon);
  row.rating = text(movie.rating);
  row.categoryId = text(movie.categoryId);
  row.added = text(movie.added);
  return row;
}

SeriesCompanion seriesCompanionFromImport(const ImportedSeries& series) {
  SeriesCompanion row;
  row.seriesId = text(series.seriesId);
  row.name = text(series.name);
  row.cover = text(series.cover);
  row.rating = text(series.rating);
  row.lastModified = text(series.lastModified);
  row.categoryId = text(series.categoryId);
  return row;
}

}  // namespace torvane

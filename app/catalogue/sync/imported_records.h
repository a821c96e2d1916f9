#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/category_type.h"
#include "catalogue/channel_categories_companion.h"
#include "catalogue/channels_companion.h"
#include "catalogue/movies_companion.h"
#include "catalogue/series_companion.h"

namespace torvane {

// What one item of a catalogue answer gives. Texts are UTF-8 as they came (numbers in their text
// form); records are plain values that the bulk import refills in place, so a section of 150,000
// items allocates almost nothing per item.
struct ImportedCategory {
  std::string categoryId;
  std::string categoryName;
  std::string parentId = "0";
  CategoryType type = CategoryType::live;
  bool operator==(const ImportedCategory&) const = default;
};

struct ImportedChannel {
  std::string streamId;
  std::string name;
  std::string streamIcon;
  std::string categoryId;
  std::string categoryName;
  std::string directSource;
  int64_t tvArchive = 0;
  int64_t epgChannelId = 0;
  bool operator==(const ImportedChannel&) const = default;
};

struct ImportedMovie {
  std::string name;
  std::string streamId;
  std::string streamIcon;
  std::string rating;
  std::string categoryId;
  std::string added;
  std::vector<std::string> categoryIds;  // ordered, distinct
  bool operator==(const ImportedMovie&) const = default;
};

struct ImportedSeries {
  std::string seriesId;
  std::string name;
  std::string cover;
  std::string rating;
  std::string lastModified;
  std::string categoryId;
  std::vector<std::string> categoryIds;  // ordered, distinct
  bool operator==(const ImportedSeries&) const = default;
};

// One copy per category id (once with categoryId "" when there is none).
std::vector<ImportedMovie> expandMoviePerCategory(const ImportedMovie& movie);
std::vector<ImportedSeries> expandSeriesPerCategory(const ImportedSeries& series);

// The rows written: the columns the import gives; ids and the user's marks are left to the
// database's defaults.
ChannelCategoriesCompanion categoryCompanionFromImport(const ImportedCategory& category);
ChannelsCompanion channelCompanionFromImport(const ImportedChannel& channel);
MoviesCompanion movieCompanionFromImport(const ImportedMovie& movie);
SeriesCompanion seriesCompanionFromImport(const ImportedSeries& series);

}  // namespace torvane

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvane::bench {

// The benchmark's catalogue: the fake IPTV service's generated catalogue (escaped slashes in URLs,
// numbers and texts mixed, odd types, about one title in ten in two categories) at this size.
struct CatalogueSize {
  int channels = 50000;
  int movies = 150000;
  int series = 30000;
  int liveCategories = 120;
  int movieCategories = 300;
  int seriesCategories = 100;
};

// The rows the answers hold, as the import must store them (for the bare insert).
struct GeneratedRows {
  struct Category {
    std::string id, name, parent, type;
  };
  struct Channel {
    std::string streamId, name, icon, categoryId, categoryName, directSource;
    int64_t tvArchive = 0, epgChannelId = 0;
  };
  struct Title {  // one row per category
    std::string id, categoryId, name, icon, rating, added;
  };
  std::vector<Category> categories;
  std::vector<Channel> channels;
  std::vector<Title> movies;
  std::vector<Title> series;
};

// Writes the six answers as files "<action>.json" into `folder`; returns the files in the order
// live categories, live streams, vod categories, vod streams, series categories, series.
std::vector<std::string> writeAnswers(const std::string& folder, const CatalogueSize& size);

// The same catalogue as rows.
GeneratedRows generateRows(const CatalogueSize& size);

}  // namespace torvane::bench

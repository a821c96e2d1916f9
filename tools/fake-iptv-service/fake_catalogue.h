#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace torvane::fake {

struct CatalogueOptions {
  int live = 200;
  int movies = 500;
  int series = 100;
  int liveCategories = 50;
  int movieCategories = 300;
  int seriesCategories = 60;
  uint64_t seed = 1;
};

// The rows below hold what a lenient reader should take from the served JSON: every value in
// its text form (a number 12 and a text "12" both give "12"; null and "" give ""). The JSON
// itself mixes the types the way real services do.
struct FakeCategory {
  std::string id;
  std::string name;
  std::string parentId;  // "0" also when the key is left out
};

struct FakeChannel {
  std::string streamId;
  std::string name;
  std::string streamIcon;
  std::string categoryId;
  std::string categoryName;  // "" when not sent
  std::string directSource;
  std::string epgChannelId;  // text as sent ("" for null)
  int tvArchive = 0;         // integer reading of tv_archive (1 for 1, "1"; 0 otherwise)
  int64_t added = 0;
};

struct FakeMovie {
  std::string streamId;
  std::string name;
  std::string streamIcon;
  std::string rating;                    // "7.3", "8", "" ...
  std::string added;                     // seconds since the epoch, as text
  std::vector<std::string> categoryIds;  // first = category_id; 10% have two
  std::string containerExtension;
};

struct FakeSeries {
  std::string seriesId;
  std::string name;
  std::string cover;
  std::string rating;
  std::string lastModified;
  std::vector<std::string> categoryIds;
  int seasons = 1;
  int episodesPerSeason = 1;
};

// A seeded, generated catalogue: the same options give the same rows and bytes.
class FakeCatalogue {
 public:
  explicit FakeCatalogue(CatalogueOptions options = {});

  const CatalogueOptions& options() const { return options_; }
  const std::vector<FakeCategory>& liveCategories() const { return liveCategories_; }
  const std::vector<FakeCategory>& movieCategories() const { return movieCategories_; }
  const std::vector<FakeCategory>& seriesCategories() const { return seriesCategories_; }
  const std::vector<FakeChannel>& channels() const { return channels_; }
  const std::vector<FakeMovie>& movies() const { return movies_; }
  const std::vector<FakeSeries>& series() const { return series_; }

  const FakeChannel* findChannel(const std::string& streamId) const;
  const FakeMovie* findMovie(const std::string& streamId) const;
  const FakeSeries* findSeries(const std::string& seriesId) const;

  // The answers of the player API's list actions (UTF-8 JSON text). `categoryId` filters the
  // item lists as real services do; empty = all.
  std::string categoriesJson(const std::vector<FakeCategory>& categories) const;
  std::string liveStreamsJson(const std::string& categoryId = {}) const;
  std::string vodStreamsJson(const std::string& categoryId = {}) const;
  std::string seriesJson(const std::string& categoryId = {}) const;

  // Detail actions. An unknown id gives the empty-looking answer real services send.
  std::string vodInfoJson(const std::string& vodId) const;
  std::string seriesInfoJson(const std::string& seriesId) const;
  // Programmes around `nowSeconds`: titles and descriptions in Base64.
  std::string shortEpgJson(const std::string& streamId, int limit, int64_t nowSeconds) const;
  std::string simpleDataTableJson(const std::string& streamId, int64_t nowSeconds) const;

  // Episode ids of a series, by season (1-based), as served in get_series_info.
  static std::string episodeId(const FakeSeries& series, int season, int episode);

 private:
  void generate();

  CatalogueOptions options_;
  std::vector<FakeCategory> liveCategories_;
  std::vector<FakeCategory> movieCategories_;
  std::vector<FakeCategory> seriesCategories_;
  std::vector<FakeChannel> channels_;
  std::vector<FakeMovie> movies_;
  std::vector<FakeSeries> series_;
};

std::string base64Encode(const std::string& bytes);

}  // namespace torvane::fake

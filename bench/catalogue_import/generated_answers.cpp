/*
 * Turns one generated catalogue into the two forms the benchmark compares: JSON answers on disk
 * for the import and the bare parse, and plain rows for the bare insert. Both entry points build
 * the catalogue anew from the same size instead of sharing it, so they can be called apart and in
 * either order. Both must go through makeCatalogue, or the two forms would no longer describe the
 * same titles.
 */
#include "generated_answers.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "fake-iptv-service/fake_catalogue.h"

namespace torvane::bench {

namespace {

// The fake service's catalogue at the benchmark's size (same seed, so answers and rows agree).
fake::FakeCatalogue makeCatalogue(const CatalogueSize& size) {
  // Options not set here keep the generator's defaults.
  fake::CatalogueOptions options;
  options.live = size.channels;
  options.movies = size.movies;
  options.series = size.series;
  options.liveCategories = size.liveCategories;
  options.movieCategories = size.movieCategories;
  options.seriesCategories = size.seriesCategories;
  return fake::FakeCatalogue(options);
}

// A failed open leaves the stream in a failed state, so the one check after the write covers that
// too.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Text that does not start with a number gives 0, as does an empty one; "12abc" gives 12.
int64_t integerOrZero(const std::string& text) {
  return std::strtoll(text.c_str(), nullptr, 10);
}

// Movies and series name their id, picture and date differently, so the caller passes those three.
// An item in categories 5 and 9 gives two rows that differ only in category; one without
// categories gives none.
template <typename Item>
void addTitleRows(std::vector<GeneratedRows::Title>& rows, const Item& item, const std::string& id,
                  const std::string& icon, const std::string& added) {
  for (const std::string& categoryId : item.categoryIds) {
    rows.push_back({id, categoryId, item.name, icon, item.rating, added});
  }
}

}  // namespace

std::vector<std::string> writeAnswers(const std::string& folder, const CatalogueSize& size) {
  const fake::FakeCatalogue catalogue = makeCatalogue(size);
  // The file names must match the actions the import fetches. All six texts are in memory together
  // until the function returns.
  const std::vector<std::pair<std::string, std::string>> answers = {
      {folder + "/get_live_categories.json", catalogue.categoriesJson(catalogue.liveCategories())},
      {folder + "/get_live_streams.json", catalogue.liveStreamsJson()},
      {folder + "/get_vod_categories.json", catalogue.categoriesJson(catalogue.movieCategories())},
      {folder + "/get_vod_streams.json", catalogue.vodStreamsJson()},
      {folder + "/get_series_categories.json", catalogue.categoriesJson(catalogue.seriesCategories())},
      {folder + "/get_series.json", catalogue.seriesJson()}};
  std::vector<std::string> files;
  for (const auto& [path, text] : answers) {
    writeFile(path, text);
    files.push_back(path);
  }
  return files;
}

GeneratedRows generateRows(const CatalogueSize& size) {
  const fake::FakeCatalogue catalogue = makeCatalogue(size);
  GeneratedRows rows;
  // All categories share one list, so the type is what tells the three kinds apart.
  const auto addCategories = [&](const std::vector<fake::FakeCategory>& categories, const char* type) {
    for (const fake::FakeCategory& c : categories)
      rows.categories.push_back({c.id, c.name, c.parentId, type});
  };
  addCategories(catalogue.liveCategories(), "live");
  addCategories(catalogue.movieCategories(), "movie");
  addCategories(catalogue.seriesCategories(), "series");
  for (const fake::FakeChannel& c : catalogue.channels()) {
    rows.channels.push_back({c.streamId, c.name, c.streamIcon, c.categoryId, c.categoryName, c.directSource,
                             c.tvArchive, integerOrZero(c.epgChannelId)});
  }
  for (const fake::FakeMovie& m : catalogue.movies())
    addTitleRows(rows.movies, m, m.streamId, m.streamIcon, m.added);
  for (const fake::FakeSeries& s : catalogue.series()) {
    addTitleRows(rows.series, s, s.seriesId, s.cover, s.lastModified);
  }
  return rows;
}

}  // namespace torvane::bench

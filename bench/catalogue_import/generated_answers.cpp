#include "generated_answers.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace torvane::bench {

namespace {

uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

std::string pad(int value, int width) {
  std::string text = std::to_string(value);
  return std::string(size_t(width > int(text.size()) ? width - int(text.size()) : 0), '0') + text;
}

struct Channel {
  std::string streamId, name, icon, categoryId, categoryName, epg;
  int tvArchive;
};
struct Title {
  std::string id, name, icon, rating, added;
  std::vector<std::string> categories;
};

Channel channelAt(const CatalogueSize& size, int i) {
  const uint64_t h = mix(uint64_t(i) * 3 + 1);
  const int category = int(h % uint64_t(size.liveCategories)) + 1;
  return {std::to_string(100000 + i),
          "Channel " + pad(i, 5) + (h % 3 ? " HD" : " FHD"),
          "http://logos.example.net/channels/" + std::to_string(100000 + i) + ".png",
          std::to_string(category),
          "Live Category " + std::to_string(category),
          "ch" + std::to_string(100000 + i) + ".example",
          int(h % 5 == 0)};
}

Title titleAt(int count, int categories, int i, int base, const char* kind, uint64_t salt) {
  const uint64_t h = mix(uint64_t(i) * 7 + salt);
  Title t;
  t.id = std::to_string(base + i);
  t.name = std::string(kind) + " Title " + pad(i, 6) + " (" + std::to_string(1980 + int(h % 45)) + ")";
  t.icon = "https://image.example.org/t/p/w600_and_h900_bestv2/" + std::to_string(h % 1000000007ULL) + ".jpg";
  const int tenths = int(h >> 20) % 100;
  t.rating = tenths % 10 ? std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)
                         : std::to_string(tenths / 10);
  t.added = std::to_string(1600000000 + int(h % 90000000));
  t.categories.push_back(std::to_string(int((h >> 8) % uint64_t(categories)) + 1));
  if ((h >> 40) % 10 == 0) {
    const std::string second = std::to_string(int((h >> 16) % uint64_t(categories)) + 1);
    if (second != t.categories.front()) t.categories.push_back(second);
  }
  (void)count;
  return t;
}

// JSON text with "/" written as "\/", as those services do.
std::string str(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '/') {
      out += "\\/";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string idList(const std::vector<std::string>& ids) {
  std::string out = "[";
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + ids[i];
  return out + "]";
}

class AnswerFile {
 public:
  explicit AnswerFile(const std::string& path) : out_(path, std::ios::binary) {
    if (!out_) throw std::runtime_error("cannot write " + path);
    out_ << '[';
  }
  void item(const std::string& json) {
    if (!first_) out_ << ',';
    first_ = false;
    out_ << json;
  }
  ~AnswerFile() { out_ << ']'; }

 private:
  std::ofstream out_;
  bool first_ = true;
};

void writeCategories(const std::string& path, int count, const char* label) {
  AnswerFile file(path);
  for (int i = 1; i <= count; ++i) {
    file.item(R"({"category_id":")" + std::to_string(i) + R"(","category_name":)" +
              str(std::string(label) + " Category " + std::to_string(i)) + R"(,"parent_id":0})");
  }
}

}  // namespace

std::vector<std::string> writeAnswers(const std::string& folder, const CatalogueSize& size) {
  const std::vector<std::string> files = {
      folder + "/get_live_categories.json",   folder + "/get_live_streams.json",
      folder + "/get_vod_categories.json",    folder + "/get_vod_streams.json",
      folder + "/get_series_categories.json", folder + "/get_series.json"};
  writeCategories(files[0], size.liveCategories, "Live");
  {
    AnswerFile file(files[1]);
    for (int i = 0; i < size.channels; ++i) {
      const Channel c = channelAt(size, i);
      file.item(R"({"num":)" + std::to_string(i + 1) + R"(,"name":)" + str(c.name) +
                R"(,"stream_type":"live","stream_id":)" + c.streamId + R"(,"stream_icon":)" + str(c.icon) +
                R"(,"epg_channel_id":)" + str(c.epg) +
                R"(,"added":"1690000000","is_adult":"0","category_id":")" + c.categoryId +
                R"(","category_ids":[)" + c.categoryId + R"(],"custom_sid":"","tv_archive":)" +
                std::to_string(c.tvArchive) + R"(,"direct_source":"","tv_archive_duration":)" +
                (c.tvArchive ? "7" : "0") + "}");
    }
  }
  writeCategories(files[2], size.movieCategories, "Movie");
  {
    AnswerFile file(files[3]);
    for (int i = 0; i < size.movies; ++i) {
      const Title t = titleAt(size.movies, size.movieCategories, i, 200000, "Movie", 11);
      file.item(R"({"num":)" + std::to_string(i + 1) + R"(,"name":)" + str(t.name) +
                R"(,"stream_type":"movie","stream_id":)" + t.id + R"(,"stream_icon":)" + str(t.icon) +
                R"(,"rating":")" + t.rating + R"(","rating_5based":)" + std::to_string(i % 5) +
                R"(.5,"added":")" + t.added + R"(","is_adult":"0","category_id":")" + t.categories.front() +
                R"(","category_ids":)" + idList(t.categories) +
                R"(,"container_extension":"mkv","custom_sid":"","direct_source":""})");
    }
  }
  writeCategories(files[4], size.seriesCategories, "Series");
  {
    AnswerFile file(files[5]);
    for (int i = 0; i < size.series; ++i) {
      const Title t = titleAt(size.series, size.seriesCategories, i, 300000, "Series", 29);
      file.item(
          R"({"num":)" + std::to_string(i + 1) + R"(,"name":)" + str(t.name) + R"(,"series_id":)" + t.id +
          R"(,"cover":)" + str(t.icon) +
          R"(,"plot":"A family of three moves to a quiet town where nothing is what it seems, and every neighbour keeps a secret of their own.","cast":"Actor One, Actor Two, Actor Three","director":"Some Director","genre":"Drama \/ Mystery","releaseDate":"2019-05-01","last_modified":")" +
          t.added + R"(","rating":")" + t.rating + R"(","rating_5based":)" + std::to_string(i % 5) +
          R"(,"backdrop_path":[)" + str(t.icon) +
          R"(],"youtube_trailer":"","episode_run_time":"45","category_id":")" + t.categories.front() +
          R"(","category_ids":)" + idList(t.categories) + "}");
    }
  }
  return files;
}

GeneratedRows generateRows(const CatalogueSize& size) {
  GeneratedRows rows;
  auto categories = [&](int count, const char* label, const char* type) {
    for (int i = 1; i <= count; ++i) {
      rows.categories.push_back(
          {std::to_string(i), std::string(label) + " Category " + std::to_string(i), "0", type});
    }
  };
  categories(size.liveCategories, "Live", "live");
  for (int i = 0; i < size.channels; ++i) {
    const Channel c = channelAt(size, i);
    rows.channels.push_back({c.streamId, c.name, c.icon, c.categoryId, "", "", c.tvArchive, 0});
  }
  categories(size.movieCategories, "Movie", "movie");
  for (int i = 0; i < size.movies; ++i) {
    const Title t = titleAt(size.movies, size.movieCategories, i, 200000, "Movie", 11);
    for (const std::string& category : t.categories)
      rows.movies.push_back({t.id, category, t.name, t.icon, t.rating, t.added});
  }
  categories(size.seriesCategories, "Series", "series");
  for (int i = 0; i < size.series; ++i) {
    const Title t = titleAt(size.series, size.seriesCategories, i, 300000, "Series", 29);
    for (const std::string& category : t.categories)
      rows.series.push_back({t.id, category, t.name, t.icon, t.rating, t.added});
  }
  return rows;
}

}  // namespace torvane::bench

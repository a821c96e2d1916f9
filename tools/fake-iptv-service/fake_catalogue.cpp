/*
 * Builds a catalogue of categories, channels, movies and series from a seed and writes it as the
 * JSON answers of a player API, varying the types of values as it goes. The constructor generates
 * the rows, drawing the fields of an item from bit ranges of one hash over seed, kind and index.
 * The JSON methods compute the same hash again to choose how a value is sent, so both sides must
 * use the same index and bits. Ids are a base plus the index, which makes lookups plain
 * arithmetic. Programme listings are not stored but worked out from the time passed in.
 */
#include "fake-iptv-service/fake_catalogue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>

#include "fake-iptv-service/json_writer.h"

namespace torvane::fake {
namespace {

constexpr int64_t kLiveIdBase = 1;
// Movie ids count up from here, so the movie at index 3 is 200003. generate, findMovie and
// vodInfoJson all rely on this base.
constexpr int64_t kMovieIdBase = 200000;
constexpr int64_t kSeriesIdBase = 1;
constexpr int64_t kAddedBase = 1577836800;  // 2020-01-01

// The values go into the hash, so renumbering a kind changes the items generated for it under the
// same seed.
enum class Kind : uint64_t { liveCategory = 1, vodCategory, seriesCategory, channel, movie, series, epg };

// Unsigned arithmetic wraps by definition, so the result is the same on each platform.
uint64_t mix(uint64_t x) {  // splitmix64
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// Deterministic per-item randomness: independent of generation order.
uint64_t itemHash(uint64_t seed, Kind kind, uint64_t index, uint64_t salt = 0) {
  // The hash does not depend on how many items there are: raising the movies from 150 to 400
  // leaves the names of the first 150 as they were. The kind keeps a movie and a series at the
  // same index from looking alike.
  return mix(seed ^ mix(static_cast<uint64_t>(kind) * 0x100000001b3ULL ^ mix(index * 31 + salt)));
}

const std::array<const char*, 24> kWordsA = {
    "Silent",   "Golden",   "Broken", "Hidden", "Last",    "Crimson", "Frozen",  "Wild",
    "Northern", "Electric", "Lost",   "Iron",   "Distant", "Secret",  "Burning", "Midnight",
    "Hollow",   "Velvet",   "Savage", "Quiet",  "Endless", "Scarlet", "Twisted", "Lucky"};
const std::array<const char*, 24> kWordsB = {"River",  "Empire",  "Garden",  "Signal",  "Harbor",  "Kingdom",
                                             "Shadow", "Horizon", "Machine", "Promise", "Witness", "Frontier",
                                             "Voyage", "Orchard", "Station", "Compass", "Lantern", "Island",
                                             "Mirror", "Canyon",  "Circuit", "Meadow",  "Tide",    "Summit"};
// Names real catalogues carry: accents, right-to-left text, quotes, prefixes, emoji.
const std::array<const char*, 10> kOddNames = {
    "Émilie & le Café №5", "العاصفة الأخيرة", "The \"Quoted\" Story", "DE | Die Brücke am Fluß",
    "Ünïcödé Nights 🎬",    "Back\\Slash",     "Tab\tand  spaces ",    "Türkçe Gece",
    "四季の物語",          "100% Real / Fake"};
const std::array<const char*, 12> kCategoryWords = {"News",   "Sports",      "Kids",   "Movies",
                                                    "Music",  "Documentary", "Comedy", "Drama",
                                                    "Action", "Science",     "Travel", "Classics"};
const std::array<const char*, 8> kCategoryPrefixes = {"EN", "DE", "FR", "AR", "TR", "ES", "IT", "NL"};
const std::array<const char*, 5> kOddCategoryNames = {"Türkçe | Filme", "العربية", "Deutsch | Filme 4K",
                                                      "Ελληνικά", "VIP ★ Premium"};

// About one name in 17 is an odd one. The number at the end is the item's position, which keeps
// names distinct within a kind although the words repeat.
std::string itemName(uint64_t h, int64_t number) {
  if (h % 17 == 0) return std::string(kOddNames[(h >> 8) % kOddNames.size()]) + " " + std::to_string(number);
  std::string name = kWordsA[(h >> 8) % kWordsA.size()];
  name += ' ';
  name += kWordsB[(h >> 16) % kWordsB.size()];
  name += ' ';
  name += std::to_string(number);
  return name;
}

// Gives the text a lenient reader should end up with, and in `style` the form in which the rating
// is sent. With 80 tenths, a float is sent as 8.0 and reads "8", while a text stays "8.0"; with 87
// tenths the integer style gives "8". Empty text and null both read as "".
std::string ratingText(uint64_t h, int& style) {
  style = static_cast<int>((h >> 24) % 10);  // 0-3 float, 4-6 text, 7 empty text, 8 null, 9 integer
  const int tenths = 10 + static_cast<int>((h >> 32) % 86);  // 1.0 .. 9.5
  if (style == 7 || style == 8) return {};
  if (style == 9) return std::to_string(tenths / 10);
  std::string text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  if (style <= 3 && tenths % 10 == 0) text = std::to_string(tenths / 10);  // 8.0 reads as 8
  return text;
}

// The rating as sent, so that its text form is `text` (see ratingText).
void writeRating(JsonWriter& w, int style, const std::string& text, uint64_t h) {
  if (style == 8) {
    w.null();
  } else if (style == 7) {
    w.string("");
  } else if (style <= 3) {
    // Takes the tenths from the hash again, with the same bits and range as ratingText, because
    // the text has already lost the ".0" that must be sent: "8" goes out as 8.0.
    const int tenths = 10 + static_cast<int>((h >> 32) % 86);
    w.rawNumber(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
  } else if (style == 9) {
    w.rawNumber(text);
  } else {
    w.string(text);
  }
}

// Writes an id as a number or as a text.
void writeId(JsonWriter& w, const std::string& id, bool asText) {
  if (asText)
    w.string(id);
  else
    w.rawNumber(id);
}

// The whole text must be a number: "", "12a" and a value too large for 64 bits give -1. The find
// methods subtract a base of at least 1, so -1 becomes a negative index and finds nothing.
int64_t toInt(const std::string& text) {
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() ? value : -1;
}

std::string formatTime(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  // Uses UTC, so the text does not change with the time zone of the machine.
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

std::vector<FakeCategory> makeCategories(uint64_t seed, Kind kind, int count) {
  std::vector<FakeCategory> categories;
  categories.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint64_t h = itemHash(seed, kind, static_cast<uint64_t>(i));
    FakeCategory category;
    // Ids run from 1 in list order, so the category with id n sits at index n - 1. generate uses
    // this to look up a channel's category name.
    category.id = std::to_string(i + 1);
    if (h % 13 == 0) {
      category.name = kOddCategoryNames[(h >> 8) % kOddCategoryNames.size()];
    } else {
      category.name = std::string(kCategoryPrefixes[(h >> 8) % kCategoryPrefixes.size()]) + " | " +
                      kCategoryWords[(h >> 16) % kCategoryWords.size()];
    }
    // Prefix and word can repeat, so the number tells such categories apart.
    category.name += " " + std::to_string(i + 1);
    category.parentId = "0";
    categories.push_back(std::move(category));
  }
  return categories;
}

std::vector<std::string> pickCategories(uint64_t h, int count) {
  // Without categories the item gets none, which also keeps the remainders below from dividing by
  // zero.
  if (count <= 0) return {};
  std::vector<std::string> ids{std::to_string(1 + (h >> 40) % static_cast<uint64_t>(count))};
  if (count > 1 && (h >> 12) % 10 == 0) {  // 10% in two categories
    std::string second = std::to_string(1 + (h >> 20) % static_cast<uint64_t>(count));
    // On a clash it takes the next id, wrapping at the end: with 12 categories, 5 becomes 6 and 12
    // becomes 1. As count is above 1 here, the two ids differ.
    if (second == ids.front()) second = std::to_string(1 + (toInt(second) % count));
    ids.push_back(second);
  }
  return ids;
}

// An item in two categories gets its list in every case, since category_id carries just the first
// one. An item without categories gets an empty list.
void writeCategoryIds(JsonWriter& w, const std::vector<std::string>& ids, uint64_t h) {
  // category_ids as a list of numbers, mostly; sometimes left out when there is one id.
  if (ids.size() == 1 && (h >> 50) % 8 == 0) return;
  w.key("category_ids").beginArray();
  for (const std::string& id : ids) w.rawNumber(id);
  w.endArray();
}

}  // namespace

std::string base64Encode(const std::string& bytes) {
  static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for texts shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts matter where char is signed: a UTF-8 byte above 127 would otherwise be extended
    // with ones and spoil the other bits.
    const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    out += table[n >> 18];
    out += table[(n >> 12) & 63];
    out += table[(n >> 6) & 63];
    out += table[n & 63];
  }
  // One byte is left: its 8 bits fill two characters and two pads follow, so "A" becomes "QQ==".
  if (i + 1 == bytes.size()) {
    const uint32_t n = uint8_t(bytes[i]) << 16;
    out += table[n >> 18];
    out += table[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    // Two bytes are left: 16 bits fill three characters with one pad, so "AB" becomes "QUI=".
    const uint32_t n = (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8);
    out += table[n >> 18];
    out += table[(n >> 12) & 63];
    out += table[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

FakeCatalogue::FakeCatalogue(CatalogueOptions options) : options_(options) {
  generate();
}

void FakeCatalogue::generate() {
  const uint64_t seed = options_.seed;
  // Categories come first because the channel loop below reads their names. The item loops also
  // reduce hash bits by the category counts, so changing a count moves items to other categories.
  liveCategories_ = makeCategories(seed, Kind::liveCategory, options_.liveCategories);
  movieCategories_ = makeCategories(seed, Kind::vodCategory, options_.movieCategories);
  seriesCategories_ = makeCategories(seed, Kind::seriesCategory, options_.seriesCategories);

  channels_.reserve(static_cast<size_t>(std::max(0, options_.live)));
  for (int i = 0; i < options_.live; ++i) {
    const uint64_t h = itemHash(seed, Kind::channel, static_cast<uint64_t>(i));
    FakeChannel c;
    c.streamId = std::to_string(kLiveIdBase + i);
    c.name = itemName(h, i + 1);
    // About eight in ten have an icon. For the rest the field stays empty, and the JSON methods
    // send null or an empty text.
    if ((h >> 4) % 10 < 8) c.streamIcon = "http://127.0.0.1/logos/" + c.streamId + ".png";
    if (options_.liveCategories > 0) {
      c.categoryId = std::to_string(1 + (h >> 40) % static_cast<uint64_t>(options_.liveCategories));
      // About one channel in four carries its category's name. The index is valid because the id
      // was just drawn from 1 to the number of live categories.
      if ((h >> 28) % 4 == 0)
        c.categoryName = liveCategories_[static_cast<size_t>(toInt(c.categoryId) - 1)].name;
    }
    c.tvArchive = (h >> 36) % 5 == 0 ? 1 : 0;
    // About seven in ten get a text id, one in ten its own stream id and two in ten none.
    // liveStreamsJson tests the same bits to pick the matching type, so change both together.
    if ((h >> 44) % 10 < 7)
      c.epgChannelId = "ch" + c.streamId + ".fake";
    else if ((h >> 44) % 10 == 7)
      c.epgChannelId = c.streamId;  // sent as a number
    c.added = kAddedBase + static_cast<int64_t>((h >> 20) % 100000000);
    channels_.push_back(std::move(c));
  }

  movies_.reserve(static_cast<size_t>(std::max(0, options_.movies)));
  for (int i = 0; i < options_.movies; ++i) {
    const uint64_t h = itemHash(seed, Kind::movie, static_cast<uint64_t>(i));
    FakeMovie m;
    m.streamId = std::to_string(kMovieIdBase + i);
    m.name = itemName(h, i + 1);
    if ((h >> 4) % 10 < 8) m.streamIcon = "http://127.0.0.1/posters/" + m.streamId + ".jpg";
    int style = 0;
    m.rating = ratingText(h, style);
    // Spreads the times over 150,000,000 seconds, a little under five years from the base, and
    // keeps them as text.
    m.added = std::to_string(kAddedBase + static_cast<int64_t>((h >> 20) % 150000000));
    m.categoryIds = pickCategories(h, options_.movieCategories);
    // Repeated entries set the shares: about two in five are mkv, two in five mp4 and one in five
    // avi.
    static const char* const extensions[] = {"mkv", "mp4", "mp4", "mkv", "avi"};
    m.containerExtension = extensions[(h >> 56) % 5];
    movies_.push_back(std::move(m));
  }

  series_.reserve(static_cast<size_t>(std::max(0, options_.series)));
  for (int i = 0; i < options_.series; ++i) {
    const uint64_t h = itemHash(seed, Kind::series, static_cast<uint64_t>(i));
    FakeSeries s;
    s.seriesId = std::to_string(kSeriesIdBase + i);
    s.name = itemName(h, i + 1);
    if ((h >> 4) % 10 < 8) s.cover = "http://127.0.0.1/covers/" + s.seriesId + ".jpg";
    int style = 0;
    s.rating = ratingText(h, style);
    s.lastModified = std::to_string(kAddedBase + static_cast<int64_t>((h >> 20) % 150000000));
    s.categoryIds = pickCategories(h, options_.seriesCategories);
    s.seasons = 1 + static_cast<int>((h >> 58) % 4);
    s.episodesPerSeason = 2 + static_cast<int>((h >> 52) % 7);
    series_.push_back(std::move(s));
  }
}

// Channel "7" is at index 6. Unknown or malformed ids give null, and the pointer leads into the
// catalogue's own vector, so it must not outlive the catalogue.
const FakeChannel* FakeCatalogue::findChannel(const std::string& streamId) const {
  const int64_t index = toInt(streamId) - kLiveIdBase;
  return index >= 0 && index < static_cast<int64_t>(channels_.size()) ? &channels_[static_cast<size_t>(index)]
                                                                      : nullptr;
}

const FakeMovie* FakeCatalogue::findMovie(const std::string& streamId) const {
  const int64_t index = toInt(streamId) - kMovieIdBase;
  return index >= 0 && index < static_cast<int64_t>(movies_.size()) ? &movies_[static_cast<size_t>(index)]
                                                                    : nullptr;
}

const FakeSeries* FakeCatalogue::findSeries(const std::string& seriesId) const {
  const int64_t index = toInt(seriesId) - kSeriesIdBase;
  return index >= 0 && index < static_cast<int64_t>(series_.size()) ? &series_[static_cast<size_t>(index)]
                                                                    : nullptr;
}

std::string FakeCatalogue::categoriesJson(const std::vector<FakeCategory>& categories) const {
  std::string out;
  // The factor is an estimate that saves regrowth while writing; a poor one costs speed, not
  // correctness.
  out.reserve(categories.size() * 80);
  JsonWriter w(out);
  w.beginArray();
  for (size_t i = 0; i < categories.size(); ++i) {
    const FakeCategory& c = categories[i];
    w.beginObject().field("category_id", c.id).field("category_name", c.name);
    // Chosen by position and not by hash, so three categories are enough to show the three forms.
    switch (i % 3) {  // parent_id as a number, as a text, or left out
      case 0:
        w.key("parent_id").number(0);
        break;
      case 1:
        w.field("parent_id", c.parentId);
        break;
      default:
        break;
    }
    w.endObject();
  }
  w.endArray();
  return out;
}

std::string FakeCatalogue::liveStreamsJson(const std::string& categoryId) const {
  std::string out;
  out.reserve(channels_.size() * 360);
  JsonWriter w(out);
  w.beginArray();
  for (size_t i = 0; i < channels_.size(); ++i) {
    const FakeChannel& c = channels_[i];
    // An empty categoryId means no filter. Filtering skips rows but `i` still counts them, so num
    // and the hash of a channel are the same in the filtered and the full list.
    if (!categoryId.empty() && c.categoryId != categoryId) continue;
    const uint64_t h = itemHash(options_.seed, Kind::channel, i);
    w.beginObject();
    w.key("num").number(static_cast<int64_t>(i + 1));
    w.field("name", c.name);
    w.field("stream_type", "live");
    w.key("stream_id");
    // About one id in seven is sent as a text, the others as numbers.
    writeId(w, c.streamId, (h >> 2) % 7 == 0);
    w.key("stream_icon");
    if (!c.streamIcon.empty())
      w.string(c.streamIcon);
    else if ((h >> 3) % 2)
      w.null();
    else
      w.string("");
    w.key("epg_channel_id");
    if ((h >> 44) % 10 < 7)
      w.string(c.epgChannelId);
    else if ((h >> 44) % 10 == 7)
      w.rawNumber(c.epgChannelId);
    else
      w.null();
    w.field("added", std::to_string(c.added));
    w.field("custom_sid", "");
    w.key("tv_archive");
    // About half of the channels with an archive send the flag as the text "1"; without an archive
    // it is the number 0.
    if (c.tvArchive && (h >> 5) % 2)
      w.string("1");
    else
      w.number(c.tvArchive);
    w.field("direct_source", c.directSource);
    w.key("tv_archive_duration");
    if (c.tvArchive)
      w.string("3");
    else
      w.number(0);
    w.key("category_id");
    // A channel without a category sends null here and leaves category_ids out. Otherwise the id
    // is mostly a text, and a number in about one case in six.
    if (c.categoryId.empty())
      w.null();
    else
      writeId(w, c.categoryId, (h >> 6) % 6 != 0);
    if (!c.categoryName.empty()) w.field("category_name", c.categoryName);
    if (!c.categoryId.empty()) w.key("category_ids").beginArray().rawNumber(c.categoryId).endArray();
    w.key("thumbnail").string("");
    w.endObject();
  }
  w.endArray();
  return out;
}

std::string FakeCatalogue::vodStreamsJson(const std::string& categoryId) const {
  std::string out;
  out.reserve(movies_.size() * 420);
  JsonWriter w(out);
  w.beginArray();
  for (size_t i = 0; i < movies_.size(); ++i) {
    const FakeMovie& m = movies_[i];
    // A movie in two categories appears in both filtered lists, though its category_id shows the
    // first one in either.
    if (!categoryId.empty() &&
        std::find(m.categoryIds.begin(), m.categoryIds.end(), categoryId) == m.categoryIds.end())
      continue;
    const uint64_t h = itemHash(options_.seed, Kind::movie, i);
    int style = 0;
    // Called for `style` alone: the text is already in m.rating, but the style is not stored with
    // the movie.
    ratingText(h, style);
    w.beginObject();
    w.key("num").number(static_cast<int64_t>(i + 1));
    w.field("name", m.name);
    w.field("stream_type", "movie");
    w.key("stream_id");
    writeId(w, m.streamId, (h >> 2) % 5 == 0);
    w.key("stream_icon");
    if (!m.streamIcon.empty())
      w.string(m.streamIcon);
    else if ((h >> 3) % 2)
      w.null();
    else
      w.string("");
    w.key("rating");
    writeRating(w, style, m.rating, h);
    w.key("rating_5based");
    if (m.rating.empty()) {
      w.number(0);
    } else {
      // Half of tenths / 10, counted in hundredths, is tenths * 5: 87 tenths give 435, written
      // "4.35", and 80 give 400, written "4.00". Integer arithmetic avoids rounding, and writing
      // the last two digits one by one keeps their zeros.
      const int hundredths = (10 + static_cast<int>((h >> 32) % 86)) * 5;  // the rating's tenths / 2
      w.rawNumber(std::to_string(hundredths / 100) + "." + std::to_string(hundredths % 100 / 10) +
                  std::to_string(hundredths % 10));
    }
    w.key("added");
    // About one in ten sends the time as a number, the others as a text.
    if ((h >> 7) % 10 == 0)
      w.rawNumber(m.added);
    else
      w.string(m.added);
    w.key("is_adult").number(0);
    w.key("category_id");
    if (m.categoryIds.empty())
      w.null();
    else
      writeId(w, m.categoryIds.front(), (h >> 6) % 7 != 0);
    writeCategoryIds(w, m.categoryIds, h);
    w.field("container_extension", m.containerExtension);
    w.key("custom_sid").null();
    w.field("direct_source", "");
    w.endObject();
  }
  w.endArray();
  return out;
}

std::string FakeCatalogue::seriesJson(const std::string& categoryId) const {
  std::string out;
  out.reserve(series_.size() * 700);
  JsonWriter w(out);
  w.beginArray();
  for (size_t i = 0; i < series_.size(); ++i) {
    const FakeSeries& s = series_[i];
    if (!categoryId.empty() &&
        std::find(s.categoryIds.begin(), s.categoryIds.end(), categoryId) == s.categoryIds.end())
      continue;
    const uint64_t h = itemHash(options_.seed, Kind::series, i);
    int style = 0;
    ratingText(h, style);
    w.beginObject();
    w.key("num").number(static_cast<int64_t>(i + 1));
    w.field("name", s.name);
    w.key("series_id");
    writeId(w, s.seriesId, (h >> 2) % 5 == 0);
    w.key("cover");
    if (!s.cover.empty())
      w.string(s.cover);
    else if ((h >> 3) % 2)
      w.null();
    else
      w.string("");
    w.field("plot", "A generated series about " + s.name + ".");
    w.field("cast", (h >> 9) % 3 ? "Actor One, Actor Two" : "");
    w.field("director", "Director " + std::to_string(h % 50));
    w.field("genre", kCategoryWords[(h >> 14) % kCategoryWords.size()]);
    // The month is drawn from 1 to 9, so the fixed "-0" in front yields two digits.
    w.field("releaseDate",
            std::to_string(2000 + (h >> 18) % 25) + "-0" + std::to_string(1 + (h >> 22) % 9) + "-15");
    w.key("last_modified");
    if ((h >> 7) % 10 == 0)
      w.rawNumber(s.lastModified);
    else
      w.string(s.lastModified);
    w.key("rating");
    writeRating(w, style, s.rating, h);
    w.key("rating_5based").number(0);
    w.key("backdrop_path").beginArray();
    // About half of the series have a backdrop; the others send an empty list, not null.
    if ((h >> 10) % 2) w.string("http://127.0.0.1/backdrops/" + s.seriesId + ".jpg");
    w.endArray();
    w.field("youtube_trailer", "");
    w.field("episode_run_time", std::to_string(20 + (h >> 26) % 40));
    w.key("category_id");
    if (s.categoryIds.empty())
      w.null();
    else
      writeId(w, s.categoryIds.front(), (h >> 6) % 7 != 0);
    writeCategoryIds(w, s.categoryIds, h);
    w.endObject();
  }
  w.endArray();
  return out;
}

std::string FakeCatalogue::vodInfoJson(const std::string& vodId) const {
  const FakeMovie* m = findMovie(vodId);
  // For an unknown id both parts are empty arrays where a known movie has objects, so readers must
  // accept either type.
  if (!m) return R"({"info":[],"movie_data":[]})";
  // Gets the index back from the id so that the hash equals the one used in generate.
  const uint64_t h =
      itemHash(options_.seed, Kind::movie, static_cast<uint64_t>(toInt(m->streamId) - kMovieIdBase));
  std::string out;
  JsonWriter w(out);
  w.beginObject();
  w.key("info").beginObject();
  w.field("movie_image", m->streamIcon);
  w.field("tmdb_id", std::to_string(1000 + h % 90000));
  w.field("name", m->name);
  w.field("o_name", m->name);
  w.field("plot", "A generated film about " + m->name + ".");
  // For about one movie in four the names are under "actors" and "cast" is null, so a reader that
  // looks at "cast" alone finds nothing.
  if ((h >> 9) % 4 == 0) {
    w.key("cast").null();
    w.field("actors", "Actor Three, Actor Four");
  } else {
    w.field("cast", "Actor One, Actor Two");
  }
  w.field("director", "Director " + std::to_string(h % 50));
  w.field("genre", kCategoryWords[(h >> 14) % kCategoryWords.size()]);
  w.field("releasedate", std::to_string(1990 + (h >> 18) % 35) + "-05-01");
  // Runs from 80 to 159 minutes, sent in two forms that agree: 95 minutes are 5700 seconds and
  // "01:35:00".
  const int minutes = 80 + static_cast<int>((h >> 30) % 80);
  w.key("duration_secs").number(minutes * 60);
  char duration[16];
  std::snprintf(duration, sizeof duration, "%02d:%02d:00", minutes / 60, minutes % 60);
  w.field("duration", duration);
  w.field("rating", m->rating);
  w.key("backdrop_path").beginArray().endArray();
  w.endObject();
  w.key("movie_data").beginObject();
  w.key("stream_id").rawNumber(m->streamId);
  w.field("name", m->name);
  w.field("added", m->added);
  w.field("category_id", m->categoryIds.empty() ? std::string() : m->categoryIds.front());
  w.field("container_extension", m->containerExtension);
  w.field("custom_sid", "");
  w.field("direct_source", "");
  w.endObject();
  w.endObject();
  return out;
}

// Puts series, season and episode into separate digits: series 12, season 3, episode 4 gives
// 12304.
std::string FakeCatalogue::episodeId(const FakeSeries& series, int season, int episode) {
  return std::to_string(toInt(series.seriesId) * 1000 + season * 100 + episode);
}

std::string FakeCatalogue::seriesInfoJson(const std::string& seriesId) const {
  const FakeSeries* s = findSeries(seriesId);
  if (!s) return R"({"seasons":[],"info":[],"episodes":[]})";
  std::string out;
  JsonWriter w(out);
  w.beginObject();
  w.key("seasons").beginArray();
  for (int season = 1; season <= s->seasons; ++season) {
    w.beginObject();
    // Season 1 airs in 2011, in line with the releaseDate in the info part below.
    w.field("air_date", std::to_string(2010 + season) + "-01-01");
    w.key("episode_count").number(s->episodesPerSeason);
    // One digit is kept for the season, so series 12, season 3 has the id 123.
    w.key("id").number(toInt(s->seriesId) * 10 + season);
    w.field("name", "Season " + std::to_string(season));
    w.field("overview", "");
    w.key("season_number").number(season);
    w.field("cover", s->cover);
    w.endObject();
  }
  w.endArray();
  w.key("info").beginObject();
  w.field("name", s->name);
  w.field("cover", s->cover);
  w.field("plot", "A generated series about " + s->name + ".");
  w.field("cast", "Actor One, Actor Two");
  w.field("director", "Director");
  w.field("genre", "Drama");
  w.field("releaseDate", "2011-01-01");
  w.field("last_modified", s->lastModified);
  w.field("rating", s->rating);
  w.key("backdrop_path").beginArray().endArray();
  w.field("episode_run_time", "42");
  w.field("category_id", s->categoryIds.empty() ? std::string() : s->categoryIds.front());
  w.endObject();
  w.key("episodes").beginObject();
  for (int season = 1; season <= s->seasons; ++season) {
    // The seasons are keys of an object, written as text, so the episodes of season 1 are found
    // under "1".
    w.key(std::to_string(season)).beginArray();
    for (int e = 1; e <= s->episodesPerSeason; ++e) {
      w.beginObject();
      w.field("id", episodeId(*s, season, e));
      w.key("episode_num");
      // Odd episodes send their number as a number and even ones as a text, so a season of two
      // already shows both.
      if (e % 2)
        w.number(e);
      else
        w.string(std::to_string(e));
      w.field("title", s->name + " - S" + std::to_string(season) + "E" + std::to_string(e));
      w.field("container_extension", e % 3 == 0 ? "mkv" : "mp4");
      w.key("info").beginObject();
      // The day is 1 + e % 9, a single digit from 1 to 9 after the fixed zero: episode 8 airs on
      // the 09th.
      w.field("air_date", std::to_string(2010 + season) + "-02-0" + std::to_string(1 + e % 9));
      w.field("plot", "Episode " + std::to_string(e) + " of season " + std::to_string(season) + ".");
      w.key("duration_secs").number(2520);
      w.field("duration", "00:42:00");
      // The first episode sends the four-letter text "null" and not a JSON null, so a reader that
      // tests for null or empty would take it for an image address.
      w.field("movie_image", e == 1 ? "null" : s->cover);
      w.endObject();
      w.key("season").number(season);
      w.field("custom_sid", "");
      w.field("direct_source", "");
      w.endObject();
    }
    w.endArray();
  }
  w.endObject();
  w.endObject();
  return out;
}

namespace {

void writeProgramme(JsonWriter& w, const std::string& streamId, const std::string& epgId, int64_t index,
                    int64_t start, int64_t stop, int64_t now, bool archive) {
  // The index is the start time divided by the slot length, so a programme keeps its id and title
  // from one request to the next. The dash is not ASCII, so decoded titles must be read as UTF-8.
  const std::string title = "Programme " + std::to_string(index) + " — Sendung " + std::to_string(index);
  w.beginObject();
  w.field("id", std::to_string(index));
  w.field("epg_id", streamId);
  w.field("title", base64Encode(title));
  w.field("lang", "en");
  w.field("start", formatTime(start));
  w.field("end", formatTime(stop));
  w.field("description", base64Encode("Description of " + title));
  w.field("channel_id", epgId);
  w.field("start_timestamp", std::to_string(start));
  w.field("stop_timestamp", std::to_string(stop));
  if (archive) {
    // The start belongs to the programme and the stop does not, so at a change of programme just
    // the new one is playing. In that same second the old one counts as archived.
    w.key("now_playing").number(start <= now && now < stop ? 1 : 0);
    w.key("has_archive").number(stop <= now ? 1 : 0);
  }
  w.endObject();
}

}  // namespace

std::string FakeCatalogue::shortEpgJson(const std::string& streamId, int limit, int64_t nowSeconds) const {
  const FakeChannel* c = findChannel(streamId);
  std::string out;
  JsonWriter w(out);
  w.beginObject().key("epg_listings").beginArray();
  if (c) {
    const int64_t slot = 1800;
    // Rounds down to the half hour, so the first entry is the one running now: a time of 1,000,000
    // gives 999,000, which is programme 555.
    const int64_t first = nowSeconds - nowSeconds % slot;
    // A limit of zero or less gives an empty list, and one above 50 gives 50 entries.
    for (int i = 0; i < std::clamp(limit, 0, 50); ++i) {
      const int64_t start = first + i * slot;
      writeProgramme(w, c->streamId, c->epgChannelId, start / slot, start, start + slot, nowSeconds, false);
    }
  }
  w.endArray().endObject();
  return out;
}

std::string FakeCatalogue::simpleDataTableJson(const std::string& streamId, int64_t nowSeconds) const {
  const FakeChannel* c = findChannel(streamId);
  std::string out;
  JsonWriter w(out);
  w.beginObject().key("epg_listings").beginArray();
  // An unknown channel leaves the list empty but keeps the shape of the answer.
  if (c) {
    const int64_t slot = 3600;
    const int64_t current = nowSeconds - nowSeconds % slot;
    // Both ends are included: 24 past hours, the current one and 3 to come make 28 programmes.
    for (int64_t start = current - 24 * slot; start <= current + 3 * slot; start += slot) {
      writeProgramme(w, c->streamId, c->epgChannelId, start / slot, start, start + slot, nowSeconds, true);
    }
  }
  w.endArray().endObject();
  return out;
}

}  // namespace torvane::fake

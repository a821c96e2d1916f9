#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// The comparison names of the items being matched, indexed by 4-unit grams for the three ways a
// local title's key can meet them: equal to a name; inside a name; holding a name. Names and
// keys of 4 units or more take part in the last two (the fuzzy comparison).
class TitleNameIndex {
 public:
  static constexpr size_t kFuzzyMinLength = 4;

  explicit TitleNameIndex(const std::vector<std::u16string>& names);

  // exact(name) for a name equal to the key; fuzzy(name) for every long name that contains the
  // long key or that it contains (possibly more than once for one name).
  template <typename Exact, typename Fuzzy>
  void probe(std::u16string_view key, Exact exact, Fuzzy fuzzy) const {
    const size_t m = key.size();
    if (m < kFuzzyMinLength) {
      if (const int e = shortNames_.first(packShort(key)); e >= 0) exact(shortIds_[size_t(e)]);
      return;
    }
    for (int e = grams_.first(gram(key.data())); e >= 0; e = grams_.next(e)) {
      const Place& place = places_[size_t(e)];
      const std::u16string& name = (*names_)[size_t(place.name)];
      if (place.offset + m > name.size() || std::memcmp(name.data() + place.offset, key.data(), m * 2) != 0)
        continue;
      fuzzy(place.name);
      if (place.offset == 0 && m == name.size()) exact(place.name);
    }
    for (size_t p = 0; p + kFuzzyMinLength <= m; ++p) {
      if (key[p] == u' ') continue;  // names never start with a space
      for (int e = prefixes_.first(gram(key.data() + p)); e >= 0; e = prefixes_.next(e)) {
        const int id = prefixNames_[size_t(e)];
        const std::u16string& name = (*names_)[size_t(id)];
        if (p + name.size() <= m && std::memcmp(key.data() + p, name.data(), name.size() * 2) == 0) fuzzy(id);
      }
    }
  }

 private:
  // Lists of entries by a 64-bit value (never 0), in an open-addressing table.
  class GramTable {
   public:
    void build(size_t entries);
    void add(std::uint64_t value, int entry);
    int first(std::uint64_t value) const {
      // Most grams of a catalogue's keys are in no name: one bit of a small filter says so.
      const std::uint64_t mixed = value * 0x9E3779B97F4A7C15ull;
      const size_t bit = size_t(mixed >> 48);
      if (!(filter_[bit >> 6] & (std::uint64_t(1) << (bit & 63)))) return -1;
      for (size_t slot = size_t(mixed >> shift_);; slot = (slot + 1) & mask_) {
        if (keys_[slot] == value) return heads_[slot];
        if (keys_[slot] == 0) return -1;
      }
    }
    int next(int entry) const { return next_[size_t(entry)]; }

   private:
    // The top bits of the product: they depend on every unit of the gram.
    size_t slotOf(std::uint64_t value) const { return size_t((value * 0x9E3779B97F4A7C15ull) >> shift_); }
    size_t mask_ = 0;
    int shift_ = 64;
    std::vector<std::uint64_t> filter_ = std::vector<std::uint64_t>(65536 / 64, 0);
    std::vector<std::uint64_t> keys_;
    std::vector<int> heads_;
    std::vector<int> next_;
  };

  struct Place {
    int name;
    size_t offset;
  };

  static std::uint64_t gram(const char16_t* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  // A key of up to 3 units with its length: distinct keys give distinct values, none 0.
  static std::uint64_t packShort(std::u16string_view key) {
    std::uint64_t value = std::uint64_t(key.size() + 1) << 48;
    for (size_t i = 0; i < key.size(); ++i) value |= std::uint64_t(key[i]) << (16 * i);
    return value;
  }

  const std::vector<std::u16string>* names_;
  GramTable shortNames_;  // entry = index into shortIds_
  std::vector<int> shortIds_;
  GramTable grams_;  // entry = index into places_
  std::vector<Place> places_;
  GramTable prefixes_;  // entry = index into prefixNames_
  std::vector<int> prefixNames_;
};

}  // namespace torvane

/*
 * Fills the three tables that probe reads: short names whole, the 4-unit grams of long names, and
 * the first gram of each long name. The constructor counts entries before adding any, because
 * build fixes the table sizes. The index keeps only a pointer to the names, so that vector must
 * outlive it unchanged.
 */
#include "titles/title_name_index.h"

namespace torvane {

void TitleNameIndex::GramTable::build(size_t entries) {
  size_t size = 16;
  int bits = 4;
  while (size < entries * 2) {
    size *= 2;
    ++bits;
  }
  mask_ = size - 1;
  // Leaves the product's top bits as the slot: 10 entries give 32 slots, 5 bits and a shift of 59.
  shift_ = 64 - bits;
  keys_.assign(size, 0);
  heads_.assign(size, -1);
  next_.assign(entries, -1);
}

void TitleNameIndex::GramTable::add(std::uint64_t value, int entry) {
  size_t slot = slotOf(value);
  while (keys_[slot] != 0 && keys_[slot] != value) slot = (slot + 1) & mask_;
  keys_[slot] = value;
  // The same 16 bits that first tests; without this mark it would report the value as absent.
  const size_t bit = size_t((value * 0x9E3779B97F4A7C15ull) >> 48);
  filter_[bit >> 6] |= std::uint64_t(1) << (bit & 63);
  next_[size_t(entry)] = heads_[slot];
  heads_[slot] = entry;
}

TitleNameIndex::TitleNameIndex(const std::vector<std::u16string>& names) : names_(&names) {
  size_t shortCount = 0;
  size_t gramCount = 0;
  size_t longCount = 0;
  for (const std::u16string& name : names) {
    if (name.size() < kFuzzyMinLength) {
      ++shortCount;
    } else {
      ++longCount;
      // A name of 6 units has 6 - 4 + 1 = 3 grams, at offsets 0 to 2.
      gramCount += name.size() - kFuzzyMinLength + 1;
    }
  }
  shortNames_.build(shortCount);
  grams_.build(gramCount);
  prefixes_.build(longCount);
  for (int id = 0; id < int(names.size()); ++id) {
    const std::u16string& name = names[size_t(id)];
    if (name.size() < kFuzzyMinLength) {
      shortNames_.add(packShort(name), int(shortIds_.size()));
      shortIds_.push_back(id);
      continue;
    }
    for (size_t offset = 0; offset + kFuzzyMinLength <= name.size(); ++offset) {
      grams_.add(gram(name.data() + offset), int(places_.size()));
      places_.push_back({id, offset});
    }
    prefixes_.add(gram(name.data()), int(prefixNames_.size()));
    prefixNames_.push_back(id);
  }
}

}  // namespace torvane

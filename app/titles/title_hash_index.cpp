/*
 * Chains int values under 64-bit hashes in a linear-probing table that stays at most half full, so
 * a probe ends at its hash or at an empty slot.
 */
#include "titles/title_hash_index.h"

namespace torvane {

TitleHashIndex::TitleHashIndex(size_t expectedEntries) {
  size_t size = 16;
  while (size < expectedEntries * 2) size *= 2;
  mask_ = size - 1;
  hashes_.assign(size, 0);
  heads_.assign(size, -1);
  values_.reserve(expectedEntries);
  next_.reserve(expectedEntries);
}

size_t TitleHashIndex::find(std::uint64_t hash) const {
  size_t slot = size_t((hash * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
  while (heads_[slot] >= 0 && hashes_[slot] != hash) slot = (slot + 1) & mask_;
  return slot;
}

void TitleHashIndex::insert(std::uint64_t hash, int value) {
  // With 16 slots the ninth value gives 18 > 16; the new table is asked for 18 entries and gets 64
  // slots.
  if ((values_.size() + 1) * 2 > mask_ + 1) {
    // Grow: re-insert every chain.
    TitleHashIndex bigger((values_.size() + 1) * 2);
    for (size_t slot = 0; slot <= mask_; ++slot) {
      if (heads_[slot] < 0) continue;
      std::vector<int> chain;
      for (int e = heads_[slot]; e >= 0; e = next_[size_t(e)]) chain.push_back(values_[size_t(e)]);
      // Each insert puts its value at the head of the chain, so going in reverse keeps the
      // newest-first order that forEach walks.
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) bigger.insert(hashes_[slot], *it);
    }
    *this = std::move(bigger);
  }
  const size_t slot = find(hash);
  const int entry = int(values_.size());
  values_.push_back(value);
  next_.push_back(heads_[slot]);
  hashes_[slot] = hash;
  heads_[slot] = entry;
}

}  // namespace torvane

/*
 * Numbers titles by probing a power-of-two slot table whose slots hold a hash and an index into
 * keys_. A lookup either finds its key or claims the empty slot where probing ended.
 */
#include "catalogue/title_key_map.h"

#include <functional>

namespace torvane {

namespace {

// Capacity for a load of at most 2/3, a power of two.
size_t capacityFor(size_t titles) {
  // 10 titles fit in 16 slots (32 >= 30); 11 need 32 (32 < 33).
  size_t capacity = 16;
  while (capacity * 2 < titles * 3) capacity *= 2;
  return capacity;
}

}  // namespace

TitleKeyMap::TitleKeyMap(size_t expectedTitles) : slots_(capacityFor(expectedTitles)) {
  keys_.reserve(expectedTitles);
}

std::pair<quint32, bool> TitleKeyMap::titleOf(std::string_view titleId, qint64 rowId) {
  std::string_view key = titleId;
  if (key.empty()) key = rowKeys_.emplace_back("row:" + std::to_string(rowId));
  // The low bit is forced on because a zero hash marks an empty slot.
  const quint32 hash = quint32(std::hash<std::string_view>()(key)) | 1;
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.hash == 0) {
      slot = {hash, quint32(keys_.size())};
      keys_.push_back(key);
      // Growing here keeps empty slots in the table, so the probe loop ends.
      if (slots_.size() < capacityFor(keys_.size())) grow();
      return {quint32(keys_.size() - 1), true};
    }
    if (slot.hash == hash && keys_[slot.title] == key) {
      // The key is already stored, so the copy just added is dropped.
      if (titleId.empty()) rowKeys_.pop_back();
      return {slot.title, false};
    }
  }
}

void TitleKeyMap::grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.hash == 0) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].hash != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace torvane

#include "catalogue/title_order.h"

#include "catalogue/title_key_map.h"

#include <algorithm>
#include <cstring>

namespace torvane {

namespace {

// Up to 8 bytes of `text` from `from` on, big-endian, zero-padded.
quint64 bigEndianWord(std::string_view text, size_t from) {
  quint64 word = 0;
  for (size_t i = 0; i < 8 && from + i < text.size(); ++i) {
    word |= quint64(static_cast<unsigned char>(text[from + i])) << (56 - 8 * i);
  }
  return word;
}

// memcmp over the common length, then the shorter first: SQLite's BINARY collation.
int compareBytes(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  if (n) {
    if (const int c = std::memcmp(a.data(), b.data(), n)) return c;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// A row's place in the sort: 16 bytes of its order text after the prefix all texts share, which
// settle nearly every comparison inside one contiguous array. Zero padding can make different texts
// tie here, never order them wrongly; ties fall back to the whole texts.
struct SortKey {
  quint64 high;
  quint64 low;
  qint64 id;
  qsizetype position;
};

}  // namespace

std::vector<qsizetype> TitleOrder::sorted(bool descending) const {
  size_t shared = rows_.empty() ? 0 : rows_.front().order.size();
  const std::string_view first = rows_.empty() ? std::string_view() : rows_.front().order;
  for (const Row& row : rows_) {
    const std::string_view text = row.order;
    shared = size_t(
        std::mismatch(first.begin(), first.begin() + std::min(shared, text.size()), text.begin()).first -
        first.begin());
  }
  std::vector<SortKey> keys;
  keys.reserve(rows_.size());
  for (size_t p = 0; p < rows_.size(); ++p) {
    const std::string_view text = rows_[p].order;
    keys.push_back({bigEndianWord(text, shared), bigEndianWord(text, shared + 8), rows_[p].id, qsizetype(p)});
  }
  std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
    int c = a.high != b.high ? (a.high < b.high ? -1 : 1) : (a.low != b.low ? (a.low < b.low ? -1 : 1) : 0);
    if (c == 0) {
      c = compareBytes(rows_[size_t(a.position)].order.substr(shared),
                       rows_[size_t(b.position)].order.substr(shared));
    }
    if (c != 0) return descending ? c > 0 : c < 0;
    return a.id < b.id;
  });

  std::vector<qsizetype> positions;
  positions.reserve(keys.size());
  for (const SortKey& key : keys) positions.push_back(key.position);
  return positions;
}

std::vector<qsizetype> TitleOrder::keptInOrder(bool descending) const {
  TitleKeyMap titles(rows_.size());
  std::vector<qsizetype> kept;
  kept.reserve(rows_.size());
  for (qsizetype p : sorted(descending)) {
    if (titles.titleOf(rows_[size_t(p)].title, rows_[size_t(p)].id).second) kept.push_back(p);
  }
  return kept;
}

}  // namespace torvane

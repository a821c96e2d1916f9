#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace torvane {

// The hash of a comparison key, built one UTF-16 unit at a time (so the keys of all substrings
// from one start come out of one pass).
constexpr std::uint64_t kTitleHashSeed = 0xcbf29ce484222325ull;
inline std::uint64_t titleHashStep(std::uint64_t hash, char16_t c) {
  return (hash ^ c) * 0x100000001b3ull;
}
inline std::uint64_t titleHash(std::u16string_view text) {
  std::uint64_t hash = kTitleHashSeed;
  for (const char16_t c : text) hash = titleHashStep(hash, c);
  return hash;
}

// Values by 64-bit hash in an open-addressing table; the caller compares the keys behind the
// values (different keys may share a hash).
class TitleHashIndex {
 public:
  explicit TitleHashIndex(size_t expectedEntries);

  void insert(std::uint64_t hash, int value);

  template <typename Fn>
  void forEach(std::uint64_t hash, Fn fn) const {
    const size_t slot = find(hash);
    if (hashes_[slot] != hash || heads_[slot] < 0) return;
    for (int e = heads_[slot]; e >= 0; e = next_[size_t(e)]) fn(values_[size_t(e)]);
  }

 private:
  size_t find(std::uint64_t hash) const;

  size_t mask_;
  std::vector<std::uint64_t> hashes_;
  std::vector<int> heads_;  // -1: empty slot
  std::vector<int> values_;
  std::vector<int> next_;
};

}  // namespace torvane

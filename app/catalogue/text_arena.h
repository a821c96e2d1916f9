#pragma once

#include <QtGlobal>
#include <memory>
#include <string_view>
#include <vector>

namespace torvane {

// An append-only store of UTF-8 texts in fixed-size chunks. A stored text never moves, so its view
// stays valid for the arena's lifetime. The chunks stay below the allocator's mmap threshold: the
// memory of an earlier arena is reused instead of fresh pages, which are slow to fault in on a VM.
class TextArena {
 public:
  // Where a text is: its chunk in the high half, the offset of its length prefix in the low half.
  using Ref = quint64;

  Ref append(std::string_view text);
  std::string_view view(Ref ref) const;

 private:
  static constexpr size_t kChunkBytes = 64 * 1024;
  static constexpr size_t kPrefixBytes = sizeof(quint32);

  struct Chunk {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
    size_t used = 0;
  };

  std::vector<Chunk> chunks_;
};

}  // namespace torvane

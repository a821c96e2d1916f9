/*
 * Packs many texts into a few large chunks, each text stored behind its length, and hands out
 * integer references that view turns back into text without copying. Chunks are separate heap
 * blocks, so appending moves no earlier text.
 */
#include "catalogue/text_arena.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace torvane {

TextArena::Ref TextArena::append(std::string_view text) {
  if (text.size() > std::numeric_limits<quint32>::max())
    throw std::length_error("Text too long for the arena");
  const size_t needed = kPrefixBytes + text.size();
  if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < needed) {
    // A text longer than a chunk gets a chunk of its own size.
    const size_t capacity = std::max(kChunkBytes, needed);
    chunks_.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
  }
  Chunk& chunk = chunks_.back();
  char* at = chunk.bytes.get() + chunk.used;
  const auto size = quint32(text.size());
  // Copied bytewise because the prefix can start at an unaligned offset.
  std::memcpy(at, &size, kPrefixBytes);
  if (!text.empty()) std::memcpy(at + kPrefixBytes, text.data(), text.size());
  // Chunk index in the high 32 bits, offset in the low: chunk 2, offset 16 gives 0x200000010.
  const Ref ref = (quint64(chunks_.size() - 1) << 32) | quint64(chunk.used);
  chunk.used += needed;
  return ref;
}

std::string_view TextArena::view(Ref ref) const {
  const char* at = chunks_[size_t(ref >> 32)].bytes.get() + (ref & 0xffffffffu);
  quint32 size;
  std::memcpy(&size, at, kPrefixBytes);
  return std::string_view(at + kPrefixBytes, size);
}

}  // namespace torvane

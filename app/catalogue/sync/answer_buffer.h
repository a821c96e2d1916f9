#pragma once

#include <cstddef>
#include <string_view>

namespace torvane {

// The bytes of one catalogue answer, held once and followed by the zeroed padding that simdjson
// reads past the end. Move-only.
//
// On Linux the bytes live in their own anonymous mapping, grown with mremap: a 60 MB answer never
// exists twice while it arrives, room not yet written costs nothing, and freeing gives the pages
// back at once (from the malloc heap, glibc would keep them for later once its dynamic mmap
// threshold has risen, adding the size of an answer to the process for good). Elsewhere malloc
// and realloc serve.
class AnswerBuffer {
 public:
  static constexpr size_t kPadding = 64;  // SIMDJSON_PADDING

  AnswerBuffer() = default;
  explicit AnswerBuffer(std::string_view bytes);
  AnswerBuffer(AnswerBuffer&& other) noexcept;
  AnswerBuffer& operator=(AnswerBuffer&& other) noexcept;
  AnswerBuffer(const AnswerBuffer&) = delete;
  AnswerBuffer& operator=(const AnswerBuffer&) = delete;
  ~AnswerBuffer();

  void append(const char* bytes, size_t count);
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
  // Room for `count` bytes (and the padding) without another allocation.
  void reserve(size_t count);
  void clear();

  char* data() { return data_ ? data_ : empty_; }
  const char* data() const { return data_ ? data_ : empty_; }
  size_t size() const { return size_; }
  // Bytes readable from data(): size() plus at least kPadding.
  size_t capacity() const { return data_ ? capacity_ + kPadding : kPadding; }
  std::string_view view() const { return {data(), size_}; }

 private:
  void release();

  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;  // without the padding
  size_t mapped_ = 0;    // bytes mapped (Linux)
  char empty_[kPadding] = {};
};

}  // namespace torvane

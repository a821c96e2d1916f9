#include "catalogue/sync/answer_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace torvane {

AnswerBuffer::AnswerBuffer(std::string_view bytes) {
  reserve(bytes.size());
  append(bytes);
}

AnswerBuffer::AnswerBuffer(AnswerBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

AnswerBuffer& AnswerBuffer::operator=(AnswerBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

AnswerBuffer::~AnswerBuffer() {
  release();
}

void AnswerBuffer::release() {
  if (!data_) return;
#if defined(__linux__)
  munmap(data_, mapped_);
#else
  std::free(data_);
#endif
  data_ = nullptr;
  size_ = capacity_ = mapped_ = 0;
}

void AnswerBuffer::reserve(size_t count) {
  if (count <= capacity_ && data_) return;
#if defined(__linux__)
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  const size_t wanted = (count + kPadding + page - 1) / page * page;
  void* grown = data_ ? mremap(data_, mapped_, wanted, MREMAP_MAYMOVE)
                      : mmap(nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (grown == MAP_FAILED) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  mapped_ = wanted;
  // Large answers in 2 MB pages where the system allows it: a 60 MB answer then costs a few dozen
  // page faults instead of 15,000 (the pages are still only taken as the bytes arrive).
  constexpr size_t kHugePage = 2 * 1024 * 1024;
  if (mapped_ >= kHugePage) madvise(data_, mapped_, MADV_HUGEPAGE);
  capacity_ = wanted - kPadding;  // new pages read as zeros: the padding is zero already
#else
  void* grown = std::realloc(data_, count + kPadding);
  if (!grown) throw std::bad_alloc();
  data_ = static_cast<char*>(grown);
  capacity_ = count;
  std::memset(data_ + size_, 0, kPadding);
#endif
}

void AnswerBuffer::clear() {
  size_ = 0;
  if (data_) std::memset(data_, 0, kPadding);
}

void AnswerBuffer::append(const char* bytes, size_t count) {
  if (count == 0) return;
  if (size_ + count > capacity_ || !data_) {
    // Geometric growth: few remappings for an answer of unknown length.
    size_t wanted = capacity_ < 64 * 1024 ? 64 * 1024 : capacity_ + capacity_ / 2;
    if (wanted < size_ + count) wanted = size_ + count;
    reserve(wanted);
  }
  std::memcpy(data_ + size_, bytes, count);
  size_ += count;
  std::memset(data_ + size_, 0, kPadding);
}

}  // namespace torvane

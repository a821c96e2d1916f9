#include "catalogue/text_pool.h"

namespace torvane {

namespace {

// Pooling starts after the first texts (a short read would pay for the table and reuse little); it
// stops once a column has shown this many distinct texts while more than three quarters of its texts
// were new, or more distinct texts than a low-cardinality column plausibly has.
constexpr qsizetype kUnpooledTexts = 128;
constexpr size_t kTrialTexts = 64;
constexpr size_t kMaxTexts = 4096;

QString decode(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

}  // namespace

QString TextPool::text(std::string_view utf8) {
  if (!pooling_ || ++lookups_ <= kUnpooledTexts) return decode(utf8);
  if (const auto found = texts_.find(utf8); found != texts_.end()) return found->second;
  if ((texts_.size() >= kTrialTexts && texts_.size() * 4 > size_t(lookups_ - kUnpooledTexts) * 3) ||
      texts_.size() >= kMaxTexts) {
    pooling_ = false;
    texts_ = {};
    return decode(utf8);
  }
  return texts_.emplace(std::string(utf8), decode(utf8)).first->second;
}

}  // namespace torvane

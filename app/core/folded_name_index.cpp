#include "core/folded_name_index.h"

#include <QStringMatcher>

#include "core/search_text.h"

namespace torvane {

namespace {
// Ends every name in the joined text. A query holding it is matched name by name instead, so a
// match can never run from one name into the next.
constexpr QChar kSeparator(0x0000);
// From this length on the needle is searched with QStringMatcher's skip table.
constexpr qsizetype kMatcherFrom = 6;
}  // namespace

void FoldedNameIndex::reserve(qsizetype names, qsizetype characters) {
  starts_.reserve(size_t(names));
  text_.reserve(characters + names);
}

void FoldedNameIndex::append(const QString& name) {
  starts_.push_back(text_.size());
  text_ += searchFold(name);
  text_ += kSeparator;
}

void FoldedNameIndex::clear() {
  text_.clear();
  starts_.clear();
}

QStringView FoldedNameIndex::nameAt(qsizetype index) const {
  const qsizetype start = starts_[size_t(index)];
  const qsizetype end = index + 1 < size() ? starts_[size_t(index + 1)] : text_.size();
  return QStringView(text_).mid(start, end - start - 1);
}

QList<qsizetype> FoldedNameIndex::firstMatches(const QString& foldedQuery, qsizetype limit) const {
  QList<qsizetype> found;
  if (limit <= 0) return found;
  if (foldedQuery.isEmpty()) {
    for (qsizetype i = 0; i < size() && found.size() < limit; ++i) found << i;
    return found;
  }
  if (foldedQuery.contains(kSeparator)) {
    for (qsizetype i = 0; i < size() && found.size() < limit; ++i) {
      if (nameAt(i).contains(foldedQuery)) found << i;
    }
    return found;
  }
  // Short needles: a vectorised scan for the first character, then a comparison; longer ones
  // skip ahead by the matcher's table.
  const QStringMatcher matcher(foldedQuery);
  const QStringView text(text_);
  const QStringView needle(foldedQuery);
  const bool shortNeedle = needle.size() < kMatcherFrom;
  const auto next = [&](qsizetype from) -> qsizetype {
    if (!shortNeedle) return matcher.indexIn(text, from);
    for (;;) {
      const qsizetype at = text.indexOf(needle.front(), from);
      if (at < 0 || text.mid(at).startsWith(needle)) return at;
      from = at + 1;
    }
  };
  qsizetype from = 0;
  qsizetype index = 0;
  while (found.size() < limit) {
    const qsizetype at = next(from);
    if (at < 0) break;
    // Hits come in text order: the name holding this one is found by walking on from the last
    // (every name is passed once in all), not by a search per hit.
    while (index + 1 < size() && starts_[size_t(index + 1)] <= at) ++index;
    found << index;
    if (index + 1 >= size()) break;
    from = starts_[size_t(++index)];  // one hit per name
  }
  return found;
}

}  // namespace torvane

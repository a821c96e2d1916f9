#pragma once

#include <QList>
#include <QString>
#include <vector>

namespace torvane {

// The names of one list, each folded once with searchFold and kept end to end in one text, so
// that a query is one scan of that text instead of one search per name. Gives the same names as
// testing foldedNameMatches on every name in turn.
class FoldedNameIndex {
 public:
  void reserve(qsizetype names, qsizetype characters);
  void append(const QString& name);
  void clear();
  qsizetype size() const { return qsizetype(starts_.size()); }

  // Positions, in list order, of the first `limit` names that contain `foldedQuery` (already
  // searchFold-ed). An empty query matches every name.
  QList<qsizetype> firstMatches(const QString& foldedQuery, qsizetype limit) const;
  QList<qsizetype> allMatches(const QString& foldedQuery) const { return firstMatches(foldedQuery, size()); }
  // The folded name at `index`.
  QStringView nameAt(qsizetype index) const;

 private:
  QString text_;                   // every folded name followed by a separator
  std::vector<qsizetype> starts_;  // where each name begins in text_
};

}  // namespace torvane

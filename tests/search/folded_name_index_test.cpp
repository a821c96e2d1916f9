#include <gtest/gtest.h>

#include <QStringList>

#include "core/search_text.h"
#include "library/search/folded_name_index.h"

namespace torvane {
namespace {

// The plain rule: every name folded and tested on its own.
QList<qsizetype> plainMatches(const QStringList& names, const QString& query, qsizetype limit) {
  QList<qsizetype> found;
  const QString folded = searchFold(query);
  for (qsizetype i = 0; i < names.size() && found.size() < limit; ++i) {
    if (foldedNameMatches(searchFold(names[i]), folded)) found << i;
  }
  return found;
}

FoldedNameIndex indexOf(const QStringList& names) {
  FoldedNameIndex index;
  for (const QString& name : names) index.append(name);
  return index;
}

TEST(FoldedNameIndex, FindsWhatTheNameByNameRuleFinds) {
  const QStringList names = {
      QStringLiteral("BBC News"), QStringLiteral("News 24"),
      QStringLiteral("news-24"),  QString::fromUtf8("İSTANBUL SPOR"),
      QStringLiteral(""),         QStringLiteral("ab"),
      QStringLiteral("cd"),       QString::fromUtf8("Café Ünïcode"),
      QStringLiteral("news"),     QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
  const FoldedNameIndex index = indexOf(names);
  // Queries that sit at name ends, span two neighbours, hold the separator, or match nothing.
  const QStringList queries = {QStringLiteral("news"),
                               QStringLiteral("news 24"),
                               QStringLiteral("istanbul"),
                               QString::fromUtf8("İstanbul"),
                               QStringLiteral("bc"),
                               QStringLiteral("abcd"),
                               QStringLiteral("b") + QChar(0) + QStringLiteral("c"),
                               QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
                               QString::fromUtf8("ünï"),
                               QStringLiteral("s"),
                               QStringLiteral("zzz"),
                               QString()};
  for (const QString& query : queries) {
    for (qsizetype limit : {qsizetype(1), qsizetype(2), qsizetype(20)}) {
      EXPECT_EQ(index.firstMatches(searchFold(query), limit), plainMatches(names, query, limit))
          << query.toStdString() << " limit " << limit;
    }
  }
}

TEST(FoldedNameIndex, StopsAtTheLimitAndCountsEachNameOnce) {
  QStringList names;
  for (int i = 0; i < 50; ++i) names << QStringLiteral("sport sport %1").arg(i);
  const FoldedNameIndex index = indexOf(names);
  const QList<qsizetype> found = index.firstMatches(QStringLiteral("sport"), 20);
  QList<qsizetype> expected;
  for (qsizetype i = 0; i < 20; ++i) expected << i;
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(FoldedNameIndex().firstMatches(QStringLiteral("x"), 20).isEmpty());
}

}  // namespace
}  // namespace torvane

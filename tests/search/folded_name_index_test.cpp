/*
 * Checks two faster name searches against a simple one that folds and tests names one at a time.
 * FoldedNameIndex must return the same positions in the same order for a range of awkward names,
 * queries and limits. ChannelSearch must show the same channels as a plain filter, as a view onto
 * the caller's list, and must reuse that view while text and channels stay the same.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/folded_name_index.h"
#include "core/search_text.h"
#include "library/search/channel_search.h"

namespace torvane {
namespace {

// The plain rule: every name folded and tested on its own.
QList<qsizetype> plainMatches(const QStringList& names, const QString& query, qsizetype limit) {
  QList<qsizetype> found;
  const QString folded = searchFold(query);
  // The limit is tested before the next name is looked at, so a limit of 2 ends the loop right
  // after the second match.
  for (qsizetype i = 0; i < names.size() && found.size() < limit; ++i) {
    if (foldedNameMatches(searchFold(names[i]), folded)) found << i;
  }
  return found;
}

// Positions follow the order of the append calls, which is what makes them comparable with
// plainMatches.
FoldedNameIndex indexOf(const QStringList& names) {
  FoldedNameIndex index;
  for (const QString& name : names) index.append(name);
  return index;
}

TEST(FoldedNameIndex, FindsWhatTheNameByNameRuleFinds) {
  // The list holds an empty name, the neighbours "ab" and "cd", a dotted capital I, accented
  // letters and a name with a null character inside. "abcd" must find nothing, though the two
  // neighbours would form it if joined.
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
    // With 10 names, 1 and 2 cut the result short and 20 does not. For "news" the matches are 0,
    // 1, 2 and 8, so a limit of 2 leaves 0 and 1.
    for (qsizetype limit : {qsizetype(1), qsizetype(2), qsizetype(20)}) {
      // The index expects a query that is already folded, while plainMatches folds it itself.
      EXPECT_EQ(index.firstMatches(searchFold(query), limit), plainMatches(names, query, limit))
          << query.toStdString() << " limit " << limit;
    }
  }
}

TEST(FoldedNameIndex, StopsAtTheLimitAndCountsEachNameOnce) {
  QStringList names;
  // The word occurs twice in a name, so an index that reported occurrences would return 0, 0, 1, 1
  // instead of 0, 1, 2, 3.
  for (int i = 0; i < 50; ++i) names << QStringLiteral("sport sport %1").arg(i);
  const FoldedNameIndex index = indexOf(names);
  const QList<qsizetype> found = index.firstMatches(QStringLiteral("sport"), 20);
  QList<qsizetype> expected;
  for (qsizetype i = 0; i < 20; ++i) expected << i;
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(FoldedNameIndex().firstMatches(QStringLiteral("x"), 20).isEmpty());
}

// Ids start at 1 and stream ids at 100, so the third name gets id 3 and stream id "102".
QList<Channel> channelsNamed(const QStringList& names) {
  QList<Channel> channels;
  for (qsizetype i = 0; i < names.size(); ++i) {
    Channel channel;
    channel.id = i + 1;
    channel.streamId = QString::number(100 + i);
    channel.name = names[i];
    channels << channel;
  }
  return channels;
}

TEST(ChannelSearch, ShowsWhatAPlainFilterShowsAsAViewOfTheList) {
  const QStringList names = {QStringLiteral("BBC News"), QString::fromUtf8("İSTANBUL SPOR"),
                             QStringLiteral("news-24"),  QStringLiteral("Sport 1"),
                             QStringLiteral(""),         QStringLiteral("News 24")};
  const QList<Channel> channels = channelsNamed(names);
  ChannelSearch search;
  search.setChannels(channels);
  for (const QString& text :
       {QString(), QStringLiteral("   "), QStringLiteral(" NEWS "), QStringLiteral("news 24"),
        QStringLiteral("istanbul"), QStringLiteral("s"), QStringLiteral("spor"), QStringLiteral("l spor"),
        QStringLiteral("spor"), QStringLiteral("zzz")}) {
    QList<Channel> expected;
    for (const Channel& channel : channels) {
      // An empty text is contained in every string, so the blank queries expect the full list,
      // including the channel with the empty name.
      if (searchFold(channel.name).contains(searchFold(text.trimmed()))) expected << channel;
    }
    const ChannelListView view = search.filter(text);
    EXPECT_EQ(view.toList(), expected) << text.toStdString();
    ASSERT_EQ(view.size(), expected.size());
    // Compares addresses, not values: the view must point at the elements of the list handed to
    // setChannels. The ids differ, so indexOf finds the right element.
    for (qsizetype i = 0; i < view.size(); ++i)
      EXPECT_EQ(&view.at(i), &channels.at(channels.indexOf(expected[i])));
  }
  // The same text (trimmed and folded) gives the same view; new channels give a new one.
  EXPECT_TRUE(search.filter(QStringLiteral("news")).isSameView(search.filter(QStringLiteral(" NEWS"))));
  // Both texts match the same three channels, so the view is tied to the text and not to its
  // result.
  EXPECT_FALSE(search.filter(QStringLiteral("news")).isSameView(search.filter(QStringLiteral("new"))));
  const ChannelListView before = search.filter(QString());
  // New channels must drop the remembered view even though the text is still empty.
  search.setChannels(channelsNamed({QStringLiteral("Other")}));
  EXPECT_FALSE(search.filter(QString()).isSameView(before));
  EXPECT_EQ(search.filter(QString()).indexOfStreamId(QStringLiteral("100")), 0);
  // "100" is the stream id of the one channel left, but "zzz" filters it out, so the view does not
  // find it.
  EXPECT_EQ(search.filter(QStringLiteral("zzz")).indexOfStreamId(QStringLiteral("100")), -1);
}

}  // namespace
}  // namespace torvane

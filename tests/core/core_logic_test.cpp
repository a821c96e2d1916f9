/*
 * Checks three groups of helpers by their results: colour text read into a 32-bit ARGB number,
 * layout sizes taken from the available space and kept within bounds, and name search on folded
 * text. The colour and search tests walk tables of cases, while the size test pins single values
 * on both sides of each limit. No test here prepares state for another.
 */
#include <gtest/gtest.h>

#include "core/hex_color.h"
#include "core/responsive_sizes.h"
#include "core/search_text.h"

namespace torvane {
namespace {

// Six digits get an opaque alpha, so FF3008 becomes 0xFFFF3008. The shorter and longer cases stand
// as parsed: FFF keeps alpha 00, and -1 wraps round to 0xFFFFFFFF.
TEST(ParseHexColor, ReadsProviderColourTexts) {
  struct Case {
    std::optional<QString> text;
    std::optional<quint32> argb;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt}, {QString(), std::nullopt},
      {"#FF3008", 0xFFFF3008u},     {"ff3008", 0xFFFF3008u},
      {" #BED862 ", 0xFFBED862u},   {"80FFFFFF", 0x80FFFFFFu},
      {"##80ffffff", 0x80FFFFFFu},  {"0xFF3008", std::nullopt},  // a "0x" prefix is not a colour
      {"0xFFFF3008", std::nullopt}, {"FFF", 0x00000FFFu},        // read as a number, not expanded
      {"+FFF", 0x00000FFFu},        {"-1", 0xFFFFFFFFu},
      {"1FF3008AA", 0xFF3008AAu},  // higher bits are ignored
      {"#", std::nullopt},          {"red", std::nullopt},
      {"12 34", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.value_or("<none>").toStdString());
    EXPECT_EQ(parseHexColor(c.text), c.argb);
  }
}

TEST(ResponsiveSizes, ClampAFractionOfTheLaidOutSpace) {
  // The results fit 2.6 percent of the width: 1200 gives 31.2, while 800 would give 20.8 and is
  // raised to 24, and 2000 would give 52 and is cut to 34.
  EXPECT_DOUBLE_EQ(responsiveTitleSize(1200), 31.2);
  EXPECT_DOUBLE_EQ(responsiveTitleSize(800), 24);
  EXPECT_DOUBLE_EQ(responsiveTitleSize(2000), 34);
  EXPECT_DOUBLE_EQ(responsivePanelMaxWidth(1000), 780);
  EXPECT_DOUBLE_EQ(responsivePanelMaxWidth(800), 720);
  EXPECT_DOUBLE_EQ(responsivePanelMaxWidth(3000), 1100);
  // The upper bound of the panel padding follows the height.
  EXPECT_DOUBLE_EQ(responsivePanelPadding(1000, 700), 18);
  EXPECT_DOUBLE_EQ(responsivePanelPadding(2000, 1000), 26);
  EXPECT_DOUBLE_EQ(responsivePanelPadding(500, 1000), 16);
  const PagePadding page = responsivePagePadding(1200, 722);
  EXPECT_DOUBLE_EQ(page.left, 21.6);
  EXPECT_DOUBLE_EQ(page.right, 21.6);
  EXPECT_DOUBLE_EQ(page.top, 14.44);
  EXPECT_DOUBLE_EQ(page.bottom, 18.772);
  // At 300 by 200 the fractions seen above would give 5.4, 4 and 5.2, so these results are the
  // lower bounds.
  const PagePadding small = responsivePagePadding(300, 200);
  EXPECT_DOUBLE_EQ(small.left, 14);
  EXPECT_DOUBLE_EQ(small.top, 12);
  EXPECT_DOUBLE_EQ(small.bottom, 14);
}

TEST(SearchFold, MatchesNamesIgnoringCaseAndTheTurkishDottedI) {
  struct Case {
    QString name;
    QString query;
    bool matches;
  } cases[] = {
      {QStringLiteral(u"\u0130STANBUL SPOR"), QStringLiteral("istanbul"), true},
      {QStringLiteral(u"\u0130STANBUL SPOR"), QStringLiteral(u"\u0130STANBUL"), true},
      {QStringLiteral("bbc news"), QStringLiteral("NEWS"), true},
      {QStringLiteral("news-24"), QStringLiteral("news 24"), false},
      {QStringLiteral("anything"), QString(), true},
      // A dot above after another letter stays: it is part of that letter.
      {QStringLiteral(u"\u0117"), QStringLiteral("e"), false},
      {QStringLiteral(u"a\u0307"), QStringLiteral("a"), true},
      {QStringLiteral(u"a\u0307"), QStringLiteral(u"a\u0307"), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(foldedNameMatches(searchFold(c.name), searchFold(c.query)), c.matches)
        << c.name.toStdString() << " / " << c.query.toStdString();
  }
  // The fold keeps a combining dot after another letter, so the plain "a" query above matches as a
  // part of the name, not because the dot was dropped.
  EXPECT_EQ(searchFold(QStringLiteral(u"a\u0307")), QStringLiteral(u"a\u0307"));
  EXPECT_EQ(searchFold(QStringLiteral(u"\u0130I")), QStringLiteral("ii"));
}

}  // namespace
}  // namespace torvane

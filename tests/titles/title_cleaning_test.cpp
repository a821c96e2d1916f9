/*
 * Runs title cleaning and normalising over fixed examples, over single characters and over
 * generated names, and compares the results with the regular-expression version in the reference
 * namespace. The example tables also state the expected values, so they can show an error that
 * both versions share; the sweeps can only show a difference. expectSameKey adds a third path: the
 * key made in one pass must equal cleanTitle followed by normalizeTitle, with the same year.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QStringList>

#include "reference_title_matching.h"
#include "titles/title_cleaning.h"

namespace torvane {

// Readable failures.
void PrintTo(const CleanedTitle& cleaned, std::ostream* out) {
  *out << '"' << cleaned.title.toStdString() << "\" [";
  // Code units in hex tell apart titles that look the same, such as one with U+00A0 and one with a
  // plain space. The stream goes back to decimal afterwards because the year is printed through it
  // too.
  for (const QChar c : cleaned.title) *out << std::hex << unsigned(c.unicode()) << ' ';
  *out << std::dec << ']';
  if (cleaned.year) *out << " year " << *cleaned.year;
}

namespace {

QString u(const char16_t* text) {
  return QString::fromUtf16(text);
}

// The matcher's one-pass key agrees with cleaning then normalising.
void expectSameKey(const QString& text) {
  // Lives across calls, so anything an earlier text left behind that leaked into the next key
  // would show as a mismatch here.
  static title_text::KeyScratch scratch;
  std::u16string_view key;
  const std::optional<int> year = title_text::keyOf(text, scratch, key);
  const CleanedTitle cleaned = cleanTitle(text);
  // The view carries its own length and need not end in a zero, so the size is passed. A failing
  // ASSERT leaves only this helper, and the caller's loop goes on with the next text.
  ASSERT_EQ(QString(reinterpret_cast<const QChar*>(key.data()), qsizetype(key.size())),
            normalizeTitle(cleaned.title))
      << text.toStdString();
  ASSERT_EQ(year, cleaned.year) << text.toStdString();
}

// Movie.Name.2019.1080p.WEB-DL shows the whole path: the two tags become spaces, the dots become
// spaces, the runs shrink to one and the ends are trimmed, which leaves Movie Name 2019, and then
// the year is cut. Only one year goes, so Movie 2019 (2020) keeps the first.
TEST(TitleCleaning, CleansNoiseAndCutsTheYear) {
  const struct {
    QString input;
    QString title;
    std::optional<int> year;
  } cases[] = {
      {"Movie.Name.2019.1080p.WEB-DL", "Movie Name", 2019},
      {"Spider-Man (2002)", "Spider Man", 2002},
      {"Movie subbed dubbed", "Movie", std::nullopt},
      {"Movie SUBBED", "Movie", std::nullopt},
      {u(u"Movie - \u0645\u062F\u0628\u0644\u062C"), "Movie", std::nullopt},  // "- dubbed" in Arabic
      {u(u"\u0641\u064A\u0644\u0645 | \u0645\u062A\u0631\u062C\u0645"), u(u"\u0641\u064A\u0644\u0645"),
       std::nullopt},
      {"Moviedubbed", "Movie", std::nullopt},  // markers need no word boundary
      {"(2019)", "(2019)", std::nullopt},      // a year alone stays the title
      {"1080p", "1080p", std::nullopt},        // only tags: the input, trimmed
      {"  dubbed ", "dubbed", std::nullopt},
      {u(u"Movie\u00A02019"), "Movie", 2019},  // U+00A0 is white space
      {"Movie 2019 (2020)", "Movie 2019", 2020},
      {"Movie 1899", "Movie 1899", std::nullopt},
      {"Movie 2200", "Movie 2200", std::nullopt},
      {"Movie2019", "Movie2019", std::nullopt},
      {"Movie_1080p", "Movie 1080p", std::nullopt},  // "_" is a word character: no boundary
      {"Movie.HDR.x265.BluRay", "Movie", std::nullopt},
      {"Movie hdrip", "Movie hdrip", std::nullopt},
      {"Movie web dl 4K", "Movie", std::nullopt},
      {u(u"Movie 4\u212A"), u(u"Movie 4\u212A"), std::nullopt},  // Kelvin sign: no ASCII word end
      {u(u"x\u017Fd y"), "x y", std::nullopt},                   // long s folds to s, after a word
      {"Title: Subbed 2019", "Title: Subbed", 2019},             // the year is cut last
  };
  for (const auto& c : cases) {
    const CleanedTitle cleaned = cleanTitle(c.input);
    EXPECT_EQ(cleaned.title, c.title) << c.input.toStdString();
    EXPECT_EQ(cleaned.year, c.year) << c.input.toStdString();
    EXPECT_EQ(reference::cleanTitle(c.input), cleaned) << c.input.toStdString();
    expectSameKey(c.input);
  }
}

// The ampersand becomes a word before punctuation turns into spaces, so Tom & Jerry gives three
// words. Marks vanish without a space while punctuation separates: Cafe with U+0301 is one word,
// and a lone surrogate between a and b makes two.
TEST(TitleCleaning, NormalisesForComparison) {
  const std::pair<QString, QString> cases[] = {
      {"Tom & Jerry", "tom and jerry"},
      {"  The--Matrix!! ", "the matrix"},
      {u(u"\u0627\u0644\u0641\u064A\u0644\u0645"), u(u"\u0627\u0644\u0641\u064A\u0644\u0645")},
      {u(u"\u0627\u0644\u0652\u0641\u0650\u064A\u0652\u0644\u064F\u0645"),
       u(u"\u0627\u0644\u0641\u064A\u0644\u0645")},
      {u(u"Caf\u00E9"), u(u"caf\u00E9")},        // one character: kept
      {u(u"Cafe\u0301"), "cafe"},                // a separate combining accent: removed
      {u(u"\u0130stanbul"), "istanbul"},         // dotted capital I lowers to i plus a dot, which goes
      {u(u"\U0001D400BC"), u(u"\U0001D400bc")},  // letters beyond the BMP are letters
      {QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"), "a b"},  // a lone surrogate is no letter
      {"...", ""},
  };
  for (const auto& [input, key] : cases) {
    EXPECT_EQ(normalizeTitle(input), key) << input.toStdString();
    EXPECT_EQ(reference::normalizeTitle(input), key) << input.toStdString();
  }
}

// Every character between two letters, and in the places the rules look at, reads as the
// regular expressions read it.
TEST(TitleCleaning, AgreesWithTheRegularExpressionsOnEveryCharacter) {
  for (char32_t code = 0; code < 0x30000; ++code) {
    if (code >= 0xD800 && code < 0xE000) continue;
    // The step of 31 leaves 4228 of the 131072 code points in planes 1 and 2.
    if (code >= 0x10000 && code % 31 != 0) continue;  // a sample of the planes beyond the BMP
    const QString c = QString::fromUcs4(&code, 1);
    // The first text asks whether the character joins, splits or vanishes between letters, the
    // second whether it makes a word boundary around a tag, the third whether it counts as white
    // space before a year.
    const QString texts[] = {QStringLiteral("a") + c + QStringLiteral("b"), c + QStringLiteral("hd ") + c,
                             QStringLiteral("x ") + c + QStringLiteral("2019")};
    for (const QString& text : texts) {
      ASSERT_EQ(normalizeTitle(text), reference::normalizeTitle(text)) << "U+" << std::hex << unsigned(code);
      ASSERT_EQ(cleanTitle(text), reference::cleanTitle(text)) << "U+" << std::hex << unsigned(code);
      expectSameKey(text);
    }
  }
}

TEST(TitleCleaning, AgreesWithTheRegularExpressionsOnGeneratedNames) {
  const QStringList pieces = {"Movie",
                              "the",
                              "Dark",
                              "Knight",
                              "1080p",
                              "720P",
                              "4k",
                              u(u"4\u212A"),
                              "UHD",
                              "hd",
                              "HDR",
                              "hdrip",
                              "sd",
                              u(u"\u017Fd"),
                              "hevc",
                              "x264",
                              "X265",
                              "web-dl",
                              "WEB.DL",
                              "webdl",
                              "web_dl",
                              "blu ray",
                              "BluRay",
                              "subbed",
                              "DUBBED",
                              u(u"\u0645\u062A\u0631\u062C\u0645"),
                              u(u"\u062F\u0628\u0644\u062C\u0629"),
                              "(2019)",
                              "2019",
                              "1899",
                              "2200",
                              "(1999)",
                              "|",
                              ":",
                              ".",
                              "-",
                              "_",
                              "--",
                              " ",
                              "  ",
                              u(u"\u00A0"),
                              u(u"\u3000"),
                              "\t",
                              "&",
                              u(u"\u0301"),
                              u(u"\u064E"),
                              u(u"\u0130"),
                              u(u"\U0001F600"),
                              "Sp1der",
                              "Ma_n"};
  QStringList ascii;  // half of the names take the ASCII way
  for (const QString& piece : pieces) {
    if (std::all_of(piece.begin(), piece.end(), [](QChar c) { return c.unicode() < 128; }))
      ascii.push_back(piece);
  }
  // A fixed seed gives the same names on each run, so a failure can be repeated.
  QRandomGenerator random(20240611);
  for (int i = 0; i < 20000; ++i) {
    // Odd turns draw from the full list, even turns from the ASCII pieces, 10000 names each.
    const QStringList& from = i % 2 ? pieces : ascii;
    QString name;
    const int count = 1 + int(random.bounded(7));
    for (int k = 0; k < count; ++k) {
      name += from[int(random.bounded(from.size()))];
      // About one piece in three is followed by a space; the others run into the next one, so
      // Movie and 2019 may give Movie2019, which has no year to cut.
      if (random.bounded(3) == 0) name += QLatin1Char(' ');
    }
    ASSERT_EQ(cleanTitle(name), reference::cleanTitle(name)) << name.toStdString();
    ASSERT_EQ(normalizeTitle(name), reference::normalizeTitle(name)) << name.toStdString();
    expectSameKey(name);
  }
}

}  // namespace
}  // namespace torvane

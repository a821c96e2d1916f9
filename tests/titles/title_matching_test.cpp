/*
 * Tests title matching at three levels: matchTitlesToCatalogue on rows in memory,
 * pickLocalCandidate on its own, and CatalogueMatcher reading from a database file. Where the
 * in-memory tests also run the reference matcher, they compare the whole output, so a difference
 * in any member of an item shows, not only in the local id. The database tests add rows through
 * the fixture and wait for each task before going on, because a match must find the rows already
 * stored.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "catalogue/catalogue_database.h"
#include "reference_title_matching.h"
#include "support/await.h"
#include "support/temp_home.h"
#include "titles/catalogue_matcher.h"
#include "titles/match_titles_to_catalogue.h"

namespace torvane {
namespace {

Json item(qint64 id, const QString& title, std::optional<int> year, MetadataType type = MetadataType::movie,
          std::optional<QString> originalTitle = std::nullopt) {
  MetadataItem value;
  value.id = id;
  value.type = type;
  value.title = title;
  value.year = year;
  value.originalTitle = std::move(originalTitle);
  return value.toJson();
}

std::shared_ptr<const std::vector<LocalTitleRow>> rows(std::initializer_list<LocalTitleRow> list) {
  return std::make_shared<const std::vector<LocalTitleRow>>(list);
}

// The local id each item got.
std::vector<std::optional<std::string>> localIds(const Json& output) {
  std::vector<std::optional<std::string>> ids;
  for (const Json& object : output) {
    // at throws when the member is missing, so an item left without localId fails the test and is
    // not taken for one with no match.
    const Json& id = object.at("localId");
    ids.push_back(id.is_null() ? std::nullopt : std::optional<std::string>(id.get<std::string>()));
  }
  return ids;
}

std::optional<std::string> matchOne(const Json& movie, std::initializer_list<LocalTitleRow> local) {
  TitleMatchInput input;
  input.movies.push_back(movie);
  input.providerMovies = rows(local);
  const TitleMatchOutput output = matchTitlesToCatalogue(input);
  EXPECT_EQ(output.movies, reference::matchTitlesToCatalogue(input).movies);
  return localIds(output.movies).front();
}

// The item is called Film in each case. Its key has exactly 4 characters, so where the year rules
// out the exact candidates the fuzzy scan meets the same rows again and must also give nothing. In
// the last case id a keeps its first place but takes 2011 from its later row; b has 2010 itself
// and wins.
TEST(TitleMatching, YearDecidesAmongCandidates) {
  const struct {
    const char* what;
    std::optional<int> year;
    std::initializer_list<LocalTitleRow> local;
    std::optional<std::string> expected;
  } cases[] = {
      {"exact year wins", 2010, {{"Film (2009)", "a"}, {"Film (2010)", "b"}}, "b"},
      {"first near one", 2010, {{"Film (2009)", "a"}, {"Film (2011)", "b"}}, "a"},
      {"too far", 2010, {{"Film (2005)", "a"}}, std::nullopt},
      {"then one without a year", 2010, {{"Film (2005)", "a"}, {"Film", "b"}}, "b"},
      {"no year, two", std::nullopt, {{"Film (2005)", "a"}, {"Film", "b"}}, std::nullopt},
      {"no year, one", std::nullopt, {{"Film 1080p", "a"}}, "a"},
      {"two categories, one title", std::nullopt, {{"Film", "a"}, {"Film.HD", "a"}}, "a"},
      {"last row of an id counts",
       2010,
       {{"Film (2005)", "a"}, {"Film (2010)", "b"}, {"Film (2011)", "a"}},
       "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(matchOne(item(1, "Film", c.year), c.local), c.expected) << c.what;
}

TEST(TitleMatching, FuzzyOnlyWithoutAnExactPick) {
  // The 4K tag is cleaned away, and the item's key sits inside "the dark knight rises".
  EXPECT_EQ(matchOne(item(1, "Dark Knight Rises", 2012), {{"The Dark Knight Rises 4K", "7"}, {"Other", "8"}}),
            "7");
  // Names under 4 characters take no part in the fuzzy scan.
  EXPECT_EQ(matchOne(item(2, "Up", 2009), {{"Up in the Air", "1"}, {"Pixar Up Collection", "2"}}),
            std::nullopt);
  // The local name inside the service's name counts as well.
  EXPECT_EQ(matchOne(item(3, "Alien Romulus Extended", std::nullopt), {{"Alien Romulus", "9"}}), "9");
  // An exact hit that the year rules out falls back to the fuzzy candidates.
  EXPECT_EQ(matchOne(item(4, "Heat", 1995), {{"Heat (2020)", "1"}, {"Heat Wave (1995)", "2"}}), "2");
  // The original title is a name too.
  EXPECT_EQ(matchOne(item(5, "Le Fabuleux Destin", 2001, MetadataType::movie, QStringLiteral("Amelie")),
                     {{"Amelie (2001)", "3"}}),
            "3");
}

TEST(TitleMatching, KeepsEveryItemInOrderAndBothKinds) {
  TitleMatchInput input;
  // Alpha comes twice and both get m1: a local title is not used up by a match.
  input.movies = Json::array({item(1, "Alpha", 2001), item(2, "Missing", 2001), item(3, "Alpha", 2001)});
  input.series = Json::array({item(4, "Show", std::nullopt, MetadataType::series)});
  input.providerMovies = rows({{"Alpha (2001)", "m1"}});
  input.providerSeries = rows({{"Show", "s1"}});
  const TitleMatchOutput output = matchTitlesToCatalogue(input);
  EXPECT_EQ(localIds(output.movies), (std::vector<std::optional<std::string>>{"m1", std::nullopt, "m1"}));
  EXPECT_EQ(localIds(output.series), (std::vector<std::optional<std::string>>{"s1"}));
  EXPECT_EQ(output.movies[1].at("title"), "Missing");
  EXPECT_EQ(output.movies[1].at("id"), 2);
}

// An exact year wins even from a later place; 2011 and 2009 are equally near 2010, so the first
// one is taken; one id given twice is a single candidate, which is enough without a year; 2000 and
// 2001 are too far from 2010, and there is no undated candidate to fall back on.
TEST(TitleMatching, PickTable) {
  using C = std::vector<LocalCandidate>;
  EXPECT_EQ(pickLocalCandidate(C{}, 2010), std::nullopt);
  EXPECT_EQ(pickLocalCandidate(C{{"a", 2011}, {"b", 2010}}, 2010), "b");
  EXPECT_EQ(pickLocalCandidate(C{{"a", 2011}, {"b", 2009}}, 2010), "a");
  EXPECT_EQ(pickLocalCandidate(C{{"a", 2011}, {"a", std::nullopt}}, std::nullopt), "a");
  EXPECT_EQ(pickLocalCandidate(C{{"a", 2000}, {"b", 2001}}, 2010), std::nullopt);
}

// Generated catalogues with many shared words: the grouping and order of the fuzzy candidates,
// the years and the kinds agree with the straightforward implementation.
TEST(TitleMatching, AgreesWithTheStraightforwardMatcher) {
  // So few words make many equal keys and many keys that contain one another. A name of just up, x
  // or man stays under the 4 characters the fuzzy scan asks for.
  const QStringList words = {"the",
                             "dark",
                             "knight",
                             "rises",
                             "love",
                             "story",
                             "alien",
                             "up",
                             "heat",
                             "wave",
                             QStringLiteral("\u0627\u0644\u062D\u0628"),
                             "amour",
                             "caf\u00E9",
                             "x",
                             "man",
                             "spider"};
  // Most of these are cleaned off or become the year, but _HD stays: the underscore leaves no word
  // boundary, so the key gains the word hd.
  const QStringList noise = {"",      "",      " 1080p",  ".WEB-DL", " (2010)",
                             " 2011", " 2009", " dubbed", " 4K",     "_HD"};
  QRandomGenerator random(77);
  auto name = [&] {
    QString text;
    const int count = 1 + int(random.bounded(4));
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + words[int(random.bounded(words.size()))];
    return text;
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<LocalTitleRow> local;
    // With 120 ids for 300 rows, ids repeat under different names and years, which puts the
    // folding of repeated ids to use.
    for (int i = 0; i < 300; ++i)
      local.push_back(
          {name() + noise[int(random.bounded(noise.size()))], QString::number(random.bounded(120))});
    TitleMatchInput input;
    for (int i = 0; i < 30; ++i) {
      // Two items in three have a year, from 2008 to 2012, so a candidate may be exact, one year
      // off or too far.
      const std::optional<int> year =
          random.bounded(3) ? std::optional<int>(2008 + int(random.bounded(5))) : std::nullopt;
      input.movies.push_back(item(i, name(), year, MetadataType::movie,
                                  random.bounded(4) == 0 ? std::optional<QString>(name()) : std::nullopt));
    }
    input.providerMovies = std::make_shared<const std::vector<LocalTitleRow>>(std::move(local));
    ASSERT_EQ(matchTitlesToCatalogue(input).movies, reference::matchTitlesToCatalogue(input).movies) << round;
  }

  // A catalogue large enough to be split over several threads: the hits join in row order.
  std::vector<LocalTitleRow> local;
  // 5000 ids over 40000 rows come to about eight rows an id, so the last row of an id may lie far
  // from its first, and the order in which hits are joined matters.
  for (int i = 0; i < 40000; ++i)
    local.push_back(
        {name() + noise[int(random.bounded(noise.size()))], QString::number(random.bounded(5000))});
  TitleMatchInput input;
  for (int i = 0; i < 30; ++i) input.movies.push_back(item(i, name(), 2008 + int(random.bounded(5))));
  input.providerMovies = std::make_shared<const std::vector<LocalTitleRow>>(std::move(local));
  ASSERT_EQ(matchTitlesToCatalogue(input).movies, reference::matchTitlesToCatalogue(input).movies);
}

class CatalogueMatching : public testing::Test {
 protected:
  // Must stand before db: members are initialised in the order of declaration, and the path of the
  // database comes from here.
  test::TempDir dir;
  std::shared_ptr<CatalogueDatabase> db = std::make_shared<CatalogueDatabase>(dir.filePath("velmora.sqlite"));

  void addMovie(const QString& streamId, const QString& name, const QString& category = "1") {
    MoviesCompanion row;
    row.streamId = streamId;
    row.name = name;
    row.categoryId = category;
    test::waitForTask(db->insertAll(std::vector<MoviesCompanion>{row}));
  }
  void addSeries(const QString& seriesId, const QString& name) {
    SeriesCompanion row;
    row.seriesId = seriesId;
    row.name = name;
    test::waitForTask(db->insertAll(std::vector<SeriesCompanion>{row}));
  }
};

MetadataItem metadataItem(qint64 id, const QString& title, MetadataType type) {
  return *MetadataItem::fromJson(item(id, title, std::nullopt, type));
}

TEST_F(CatalogueMatching, MatchesEachLocalTitleOnce) {
  addMovie("100", "Arrival (2016)");
  // The same stream in a second category gives two rows with one id; they must count as one
  // candidate, since the item has no year.
  addMovie("100", "Arrival (2016)", "2");
  // Its key is "dark s01", which the item's key "dark" reaches only through the fuzzy scan.
  addSeries("s7", "Dark.S01.1080p");
  CatalogueMatcher matcher(db);
  const QList<CatalogueMatch> matches = test::waitForTask(matcher.match(
      {metadataItem(1, "Dark", MetadataType::series), metadataItem(2, "Arrival", MetadataType::movie),
       metadataItem(3, "Dark", MetadataType::series), metadataItem(4, "Nothing Here", MetadataType::movie)}));
  ASSERT_EQ(matches.size(), 2);
  EXPECT_EQ(matches[0].item.id, 2);  // movies first
  EXPECT_EQ(matches[0].localId, "100");
  EXPECT_EQ(matches[1].item.id, 1);  // the first of the two items on one series
  EXPECT_EQ(matches[1].localId, "s7");

  // The rows were read once: a title added since is not seen by this matcher.
  addMovie("200", "Nothing Here");
  EXPECT_TRUE(
      test::waitForTask(matcher.match({metadataItem(4, "Nothing Here", MetadataType::movie)})).isEmpty());
  EXPECT_EQ(
      test::waitForTask(CatalogueMatcher(db).match({metadataItem(4, "Nothing Here", MetadataType::movie)}))
          .size(),
      1);
}

TEST_F(CatalogueMatching, NothingToMatchReadsNothing) {
  CatalogueMatcher matcher(db);
  EXPECT_TRUE(test::waitForTask(matcher.match({})).isEmpty());
  // An empty list is answered before the database worker is needed.
  EXPECT_FALSE(db->workerStarted());
}

TEST_F(CatalogueMatching, AFailedReadFailsEveryMatch) {
  auto broken = std::make_shared<CatalogueDatabase>(dir.path());  // a folder: cannot open
  CatalogueMatcher matcher(broken);
  const QList<MetadataItem> items = {metadataItem(1, "Arrival", MetadataType::movie)};
  EXPECT_ANY_THROW(test::waitForTask(matcher.match(items)));
  // The second call must fail too: a failed read may not turn into an empty catalogue.
  EXPECT_ANY_THROW(test::waitForTask(matcher.match(items)));
}

}  // namespace
}  // namespace torvane

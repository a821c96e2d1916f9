// Times the matching of service titles to a full-size local catalogue, as the home screen's
// trending rows (40 items) and the person browse screen (350 credits, most with no exact hit) do
// it: 150,000 movie and 30,000 series names with the providers' noise, the index built in every
// call from fresh rows. The straightforward implementation (the title rules as regular
// expressions, one index of every title, a scan of the whole index for the fuzzy comparison) runs
// once per kind of call on the same input. Prints one line per kind and a RESULT line last.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "reference_title_matching.h"
#include "titles/match_titles_to_catalogue.h"
#include "titles/metadata_item.h"

using namespace torvane;

namespace {

// Fixed sizes keep results comparable between runs; together they give the matcher 180,000 local
// rows per call.
constexpr int kMovies = 150000;
constexpr int kSeries = 30000;
// Timed calls per kind, so the median and maximum at the end rest on 2 x 20 = 40 times.
constexpr int kCalls = 20;

// One engine with a fixed seed supplies every draw, so an added, removed or reordered draw changes
// all the data generated after it.
struct Generator {
  std::mt19937 random{20240611};
  std::vector<QString> words;

  Generator() {
    const char* syllables[] = {"ka", "lo",  "ri",  "den", "mar", "tu",   "sel", "vo",
                               "ne", "bra", "shi", "gor", "al",  "quin", "pe",  "dra",
                               "mo", "zet", "fa",  "lin", "ur",  "cos",  "ve",  "ther"};
    const char* common[] = {"The",    "Of",   "Love",  "Night", "Man",   "Dark", "Last",
                            "Day",    "Home", "War",   "Girl",  "Blood", "City", "King",
                            "Secret", "Lost", "Story", "Time",  "House", "World"};
    for (const char* word : common) words.push_back(QString::fromLatin1(word));
    // Tops up the 20 common words to 6000. Repeats are kept: 24 syllables give only 576 two-part
    // words, so many entries occur more than once.
    while (words.size() < 6000) {
      QString word;
      const int parts = 2 + pick(2);
      for (int i = 0; i < parts; ++i) word += QString::fromLatin1(syllables[pick(24)]);
      word[0] = word[0].toUpper();
      words.push_back(word);
    }
  }
  // Returns 0 to n - 1; n must be positive. A plain remainder gives the same number with every
  // standard library, which std::uniform_int_distribution does not promise.
  int pick(int n) { return int(random() % unsigned(n)); }
  QString title() {
    QString text;
    // One to four words. About a quarter of the titles have a single word, some 37,500 movies
    // drawn from at most 6000 words, so the catalogue holds many duplicate titles.
    const int count = 1 + pick(4);
    for (int i = 0; i < count; ++i) text += (i ? " " : "") + words[size_t(pick(int(words.size())))];
    return text;
  }
  int year() { return 1960 + pick(65); }

  // How providers write a title.
  QString noisy(const QString& title, int year, bool series) {
    QString dotted = title;
    dotted.replace(QLatin1Char(' '), QLatin1Char('.'));
    // Series draw only cases 0 to 5 and so always carry some noise; movies draw 0 to 9, and 9
    // falls to the default, the bare title.
    switch (pick(series ? 6 : 10)) {
      case 0:
        return QStringLiteral("%1 (%2)").arg(title).arg(year);
      case 1:
        return QStringLiteral("%1.%2.1080p.WEB-DL").arg(dotted).arg(year);
      case 2:
        return QStringLiteral("%1 4K").arg(title);
      case 3:
        return QStringLiteral("%1 [HD] - %2")
            .arg(title)
            .arg(QStringLiteral("\u0645\u062A\u0631\u062C\u0645"));
      case 4:
        return QStringLiteral("EN - %1 %2").arg(title).arg(year);
      // The one case that depends on the kind: a series gets a season from S01 to S05 and loses
      // its year, a movie keeps the year.
      case 5:
        return series ? QStringLiteral("%1 S0%2").arg(title).arg(1 + pick(5))
                      : QStringLiteral("%1 %2 x264").arg(title).arg(year);
      case 6:
        return QStringLiteral("%1 (%2) dubbed").arg(title).arg(year);
      case 7:
        return QStringLiteral("|AR| %1").arg(title);
      case 8:
        return QStringLiteral("%1.%2.BluRay.HEVC").arg(dotted).arg(year);
      default:
        return title;
    }
  }
};

// The three vectors run in parallel: index i is the same title in each. Only rows goes to the
// matcher; the other two serve to build the items.
struct Catalogue {
  std::vector<LocalTitleRow> rows;
  std::vector<QString> titles;  // the clean title of each row
  std::vector<int> years;
};

Catalogue catalogue(Generator& gen, int count, bool series) {
  Catalogue c;
  for (int i = 0; i < count; ++i) {
    const QString title = gen.title();
    const int year = gen.year();
    // Movie ids run from 100000 to 249999 and series ids from 500000 to 529999, so the two ranges
    // never overlap.
    c.rows.push_back({gen.noisy(title, year, series), QString::number((series ? 500000 : 100000) + i)});
    c.titles.push_back(title);
    c.years.push_back(year);
  }
  return c;
}

Json item(qint64 id, const QString& title, std::optional<int> year, MetadataType type) {
  MetadataItem value;
  value.id = id;
  value.type = type;
  value.title = title;
  value.year = year;
  return value.toJson();
}

// Items of one kind: `exact` named like local titles, `fuzzy` containing one, the rest new.
Json items(Generator& gen, const Catalogue& local, MetadataType type, int count, int exact, int fuzzy) {
  Json list = Json::array();
  for (int i = 0; i < count; ++i) {
    const int row = gen.pick(int(local.rows.size()));
    // Position decides the sort of item: with 20, 8 and 6, items 0 to 7 are exact, 8 to 13 fuzzy
    // and 14 to 19 new.
    if (i < exact) {
      list.push_back(item(i, local.titles[size_t(row)], local.years[size_t(row)], type));
    } else if (i < exact + fuzzy) {
      // The two extra words rule out an equal title, and the absent year leaves the title alone to
      // compare.
      list.push_back(
          item(i, local.titles[size_t(row)] + QStringLiteral(" Reloaded Edition"), std::nullopt, type));
    } else {
      // The index in the name keeps these titles distinct within a list.
      list.push_back(
          item(i, QStringLiteral("Zyx%1 Qwv%2 Untitled").arg(gen.pick(100000)).arg(i), gen.year(), type));
    }
  }
  return list;
}

// A copy of every text: nothing of one call's rows is shared with another's.
std::shared_ptr<const std::vector<LocalTitleRow>> fresh(const std::vector<LocalTitleRow>& rows) {
  auto copy = std::make_shared<std::vector<LocalTitleRow>>();
  copy->reserve(rows.size());
  // Building each QString from its characters allocates a new buffer; copying the QString would
  // only share the old one.
  for (const LocalTitleRow& row : rows)
    copy->push_back({QString(row.name.constData(), row.name.size()),
                     QString(row.contentId.constData(), row.contentId.size())});
  return copy;
}

struct Kind {
  const char* name;
  Json movies;
  Json series;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Generator gen;
  const Catalogue movies = catalogue(gen, kMovies, false);
  const Catalogue series = catalogue(gen, kSeries, true);
  // Braced initialisers are evaluated in order, so the trending items are drawn before the person
  // items. Of the 350 person items, 35 are exact and 20 fuzzy.
  const Kind kinds[] = {
      {"trending", items(gen, movies, MetadataType::movie, 20, 8, 6),
       items(gen, series, MetadataType::series, 20, 8, 6)},
      {"person", items(gen, movies, MetadataType::movie, 250, 25, 15),
       items(gen, series, MetadataType::series, 100, 10, 5)},
  };

  std::vector<double> all;
  double referenceMax = 0;
  bool identical = true;
  for (const Kind& kind : kinds) {
    TitleMatchInput input;
    input.movies = kind.movies;
    input.series = kind.series;
    // Copied before the clock starts, so the reference time covers matching alone.
    input.providerMovies = fresh(movies.rows);
    input.providerSeries = fresh(series.rows);
    QElapsedTimer timer;
    timer.start();
    const TitleMatchOutput expected = reference::matchTitlesToCatalogue(input);
    const double referenceMs = double(timer.nsecsElapsed()) / 1e6;
    referenceMax = std::max(referenceMax, referenceMs);

    std::vector<double> runs;
    int matched = 0;
    for (int call = 0; call < kCalls; ++call) {
      // Replacing the rows here keeps both the copying and the release of the previous ones by
      // this input out of the measured time.
      input.providerMovies = fresh(movies.rows);
      input.providerSeries = fresh(series.rows);
      timer.start();
      const TitleMatchOutput output = matchTitlesToCatalogue(input);
      // The clock is read before the comparison and the count below, which would otherwise add to
      // the result.
      runs.push_back(double(timer.nsecsElapsed()) / 1e6);
      identical = identical && output.movies == expected.movies && output.series == expected.series;
      // Reset in every call, so the printed count is that of the last call, not a sum over 20.
      matched = 0;
      for (const Json* list : {&output.movies, &output.series}) {
        for (const Json& object : *list) matched += object.at("localId").is_null() ? 0 : 1;
      }
    }
    all.insert(all.end(), runs.begin(), runs.end());
    // Sorting puts the maximum last and the median at index 10 of 20, the upper of the two middle
    // values.
    std::sort(runs.begin(), runs.end());
    std::printf("%-8s items %3zu  matched %3d  median %6.2f ms  max %6.2f ms  reference %8.1f ms\n",
                kind.name, kind.movies.size() + kind.series.size(), matched, runs[runs.size() / 2],
                runs.back(), referenceMs);
    // Shows this kind's line before the next slow reference run, even when the output goes to a
    // pipe.
    std::fflush(stdout);
  }
  // Both kinds are mixed here, so the overall median is index 20 of 40 times.
  std::sort(all.begin(), all.end());
  std::printf("RESULT match_ms_max=%.2f match_ms_median=%.2f reference_ms=%.1f identical=%d\n", all.back(),
              all[all.size() / 2], referenceMax, identical ? 1 : 0);
  // The status is 0 even after a mismatch; a caller has to read identical from the RESULT line.
  return 0;
}

/*
 * Cleans a title into a name and a year, folds the name into a comparison key, and looks for the
 * local row that an item's keys and year point to. Both sides go through cleanTitle and then
 * normalizeTitle, so a local name and a service name compare alike. matchTitlesToCatalogue handles
 * movies and series apart: matchKind indexes the rows by key and gathers candidates, and pick
 * chooses among them by year.
 */
#include "reference_title_matching.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include "titles/metadata_json.h"

namespace torvane::reference {
namespace {

// Unicode white space (QRegularExpression's own \s is ASCII only).
#define WS "[\\t-\\r\\x{85}\\p{Z}]"
// Matches 1900 to 2199 and brings its own capture group, so a pattern that uses it twice has two
// groups with one of them filled.
#define YEAR "(19\\d{2}|20\\d{2}|21\\d{2})"

const QRegularExpression& qualityTags() {
  static const QRegularExpression re(
      QStringLiteral("\\b(2160p|1080p|720p|4k|uhd|fhd|hd|sd|hevc|x26[45]|web[ ._-]?dl|blu[ ._-]?ray|hdr)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

// QRegularExpression refuses text with lone surrogates; they are no letters either way.
QString validUtf16(const QString& text) {
  QString out = text;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const QChar c = out[i];
    if (c.isHighSurrogate() && i + 1 < out.size() && out[i + 1].isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      out[i] = QChar(0xFFFD);
    }
  }
  return out;
}

}  // namespace

CleanedTitle cleanTitle(const QString& input) {
  static const QRegularExpression separators(QStringLiteral("[._-]+"));
  static const QRegularExpression spaces(QStringLiteral(WS "+"));
  static const QRegularExpression markers(
      QStringLiteral(WS "*(?:[|:. -]" WS "*)?(?:مترجم|مدبلج|ترجمة|دبلجة|subbed|dubbed)" WS "*$"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression year(QStringLiteral(WS "*(?:\\(" YEAR "\\)|" WS YEAR ")$"));

  const QString valid = validUtf16(input);
  QString text = valid;
  // Tags go before separators: \b counts the underscore as a word character, so Movie_1080p keeps
  // its tag, which it would lose if the underscore were already a space.
  text.replace(qualityTags(), QStringLiteral(" "));
  text.replace(separators, QStringLiteral(" "));
  text.replace(spaces, QStringLiteral(" "));
  text = text.trimmed();
  // The pattern is anchored at the end, so each turn takes one marker: Movie subbed dubbed loses
  // dubbed, then subbed.
  while (markers.match(text).hasMatch()) {
    text.replace(markers, QString());
    text = text.trimmed();
  }
  const QRegularExpressionMatch match = year.match(text);
  if (match.hasMatch()) {
    const QString before = text.left(match.capturedStart()).trimmed();
    if (!before.isEmpty()) {
      const QString digits = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
      return {before, digits.toInt()};
    }
  }
  // Nothing but tags or markers: fall back to the trimmed input, so 1080p stays 1080p.
  if (text.isEmpty()) return {valid.trimmed(), std::nullopt};
  return {text, std::nullopt};
}

QString normalizeTitle(const QString& input) {
  static const QRegularExpression marks(QStringLiteral("[\\x{064B}-\\x{065F}\\x{0670}\\x{0300}-\\x{036f}]"));
  static const QRegularExpression others(QStringLiteral("[^\\p{L}\\p{N}]+"));
  QString text = validUtf16(input).toLower();
  text.replace(QStringLiteral("&"), QStringLiteral(" and "));
  // Marks are removed, not turned into spaces, and before the next step, which would split a word
  // at them. Lower-casing comes earlier still because U+0130 lowers to i plus the mark U+0307.
  text.remove(marks);
  text.replace(others, QStringLiteral(" "));
  return text.trimmed();
}

namespace {

struct Candidate {
  QString id;
  std::optional<int> year;
};

// Without a year only a single distinct id is an answer. With one, the exact year wins, then the
// first candidate within one year, then the first without a year.
std::optional<QString> pick(const QList<Candidate>& candidates, std::optional<int> year) {
  QList<Candidate> unique;
  QHash<QString, qsizetype> position;
  for (const Candidate& candidate : candidates) {
    if (position.contains(candidate.id)) {
      // A repeated id keeps its first place but takes the later year.
      unique[position.value(candidate.id)] = candidate;
    } else {
      position.insert(candidate.id, unique.size());
      unique.push_back(candidate);
    }
  }
  if (!year) return unique.size() == 1 ? std::optional<QString>(unique.front().id) : std::nullopt;
  QList<Candidate> near;
  for (const Candidate& candidate : unique) {
    if (candidate.year && std::abs(*candidate.year - *year) <= 1) near.push_back(candidate);
  }
  if (!near.isEmpty()) {
    for (const Candidate& candidate : near) {
      if (*candidate.year == *year) return candidate.id;
    }
    return near.front().id;
  }
  for (const Candidate& candidate : unique) {
    if (!candidate.year) return candidate.id;
  }
  return std::nullopt;
}

Json matchKind(const Json& items, const std::vector<LocalTitleRow>& rows) {
  // The index: key -> candidates, keys in order of first insertion.
  QStringList order;
  QHash<QString, QList<Candidate>> index;
  for (const LocalTitleRow& row : rows) {
    const CleanedTitle cleaned = cleanTitle(row.name);
    const QString key = normalizeTitle(cleaned.title);
    if (key.isEmpty()) continue;
    if (!index.contains(key)) order.push_back(key);
    index[key].push_back({row.contentId, cleaned.year});
  }
  Json output = Json::array();
  for (const Json& item : items) {
    if (!item.is_object()) {
      // Passed on as it is, so the output keeps one entry per input at the same position.
      output.push_back(item);
      continue;
    }
    QStringList names;
    for (const char* field : {"title", "originalTitle"}) {
      const std::optional<QString> text = jsonString(jsonMemberOrNull(item, field));
      if (!text) continue;
      const QString name = normalizeTitle(cleanTitle(*text).title);
      if (!name.isEmpty() && !names.contains(name)) names.push_back(name);
    }
    std::optional<int> year;
    if (const std::optional<qint64> whole = jsonWholeNumber(jsonMemberOrNull(item, "year")))
      year = int(*whole);
    QList<Candidate> exact;
    for (const QString& name : names) exact += index.value(name);
    std::optional<QString> localId = pick(exact, year);
    if (!localId) {
      // Also reached when exact hits exist but the year ruled them out.
      QList<Candidate> fuzzy;
      for (const QString& key : order) {
        if (key.size() < 4) continue;
        const bool hit = std::any_of(names.begin(), names.end(), [&](const QString& name) {
          return name.size() >= 4 && (name.contains(key) || key.contains(name));
        });
        if (hit) fuzzy += index.value(key);
      }
      localId = pick(fuzzy, year);
    }
    Json copy = item;
    // Written for unmatched items too, as null.
    copy["localId"] = localId ? Json(toStdString(*localId)) : Json();
    output.push_back(std::move(copy));
  }
  return output;
}

}  // namespace

TitleMatchOutput matchTitlesToCatalogue(const TitleMatchInput& input) {
  static const std::vector<LocalTitleRow> kNoRows;
  TitleMatchOutput output;
  // No row list counts as an empty one, so the item objects still get a null localId.
  output.movies = matchKind(input.movies, input.providerMovies ? *input.providerMovies : kNoRows);
  output.series = matchKind(input.series, input.providerSeries ? *input.providerSeries : kNoRows);
  return output;
}

}  // namespace torvane::reference

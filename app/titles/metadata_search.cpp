/*
 * Builds the cache key for a title's details and picks the one search result that may stand for a
 * local title. Both start from cleanTitle, which splits off an optional year, and put names
 * through normalizeTitle so that spelling variants meet in one form. pickSearchResult tries equal
 * names first and containment second, and gives nothing rather than choosing between equals.
 */
#include "titles/metadata_search.h"

#include <QStringList>
#include <cstdlib>

#include "titles/metadata_json.h"
#include "titles/title_cleaning.h"

namespace torvane {
namespace {

QString dateText(const Json& result) {
  return jsonText(jsonFirstPresent(result, {"release_date", "first_air_date"})).value_or(QString());
}

QStringList searchResultNames(const Json& result) {
  QStringList names;
  for (const char* key : {"title", "name", "original_title", "original_name"}) {
    const std::optional<QString> text = jsonString(jsonMemberOrNull(result, key));
    if (!text) continue;
    QString name = normalizeTitle(*text);
    if (!name.isEmpty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

QString detailsCacheKey(MetadataType type, const QString& title, const QString& language) {
  const CleanedTitle cleaned = cleanTitle(title);
  // Without a year the field stays empty but keeps its separators, so the parts of the key hold
  // their positions.
  const QString year = cleaned.year ? QString::number(*cleaned.year) : QString();
  return metadataTypeName(type) + QLatin1Char('|') + normalizeTitle(cleaned.title) + QLatin1Char('|') + year +
         QLatin1Char('|') + language.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

std::optional<Json> pickSearchResult(const QString& title, const QList<Json>& results) {
  const CleanedTitle cleaned = cleanTitle(title);
  const QString wanted = normalizeTitle(cleaned.title);
  if (wanted.isEmpty()) return std::nullopt;

  auto yearCompatible = [&](const Json& result) {
    const std::optional<int> year = yearOfDateText(dateText(result));
    // A year missing on either side passes; with both known, 2010 accepts 2009 to 2011.
    return !cleaned.year || !year || std::abs(*cleaned.year - *year) <= 1;
  };

  QList<const Json*> exact;
  for (const Json& result : results) {
    if (yearCompatible(result) && searchResultNames(result).contains(wanted)) exact.push_back(&result);
  }
  if (exact.size() == 1) return *exact.front();
  if (exact.size() > 1 && cleaned.year) {
    const QString yearText = QString::number(*cleaned.year);
    const Json* only = nullptr;
    int count = 0;
    for (const Json* result : exact) {
      if (!dateText(*result).startsWith(yearText)) continue;
      only = result;
      ++count;
    }
    if (count == 1) return *only;
  }

  // Short names turn up inside many unrelated ones, so containment needs at least four characters
  // on both sides. Equal names left undecided above all count again here, so two of them end in
  // none.
  if (wanted.size() <= 3) return std::nullopt;
  const Json* only = nullptr;
  int count = 0;
  for (const Json& result : results) {
    if (!yearCompatible(result)) continue;
    const QStringList names = searchResultNames(result);
    const bool related = std::any_of(names.begin(), names.end(), [&](const QString& name) {
      return name.size() > 3 && (name.contains(wanted) || wanted.contains(name));
    });
    if (!related) continue;
    only = &result;
    ++count;
  }
  if (count == 1) return *only;
  return std::nullopt;
}

}  // namespace torvane

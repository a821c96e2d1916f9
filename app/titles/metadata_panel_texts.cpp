/*
 * Produces the display texts of a details record as "Label: value" lines in English or Arabic,
 * along with helpers for ids and logo height. metadataFactLines adds its lines in a fixed order
 * and leaves out facts without a value, so a bare record gives an empty list.
 */
#include "titles/metadata_panel_texts.h"

#include <algorithm>
#include <cmath>

namespace torvane {

QString panelText(bool arabic, const char* english, const char* arabicText) {
  return QString::fromUtf8(arabic ? arabicText : english);
}

QStringList metadataFactLines(const MetadataDetails& details, const QString& directorFallback, bool arabic) {
  QStringList lines;
  auto add = [&](const char* english, const char* arabicLabel, const QString& value) {
    lines << panelText(arabic, english, arabicLabel) + QStringLiteral(": ") + value;
  };
  const QString original = details.originalTitle();
  // An original title equal to the shown title would only repeat it, so it is left out.
  if (!original.isEmpty() && original != details.title()) add("Original title", "العنوان الأصلي", original);
  const QString director = details.director().isEmpty() ? directorFallback : details.director();
  if (!director.isEmpty()) add("Director", "الإخراج", director);
  if (const QString countries = details.countries(); !countries.isEmpty())
    add("Country", "بلد الإنتاج", countries);
  if (const QString status = details.status(); !status.isEmpty()) add("Status", "الحالة", status);
  // Tests presence and not the value, so a count of 0 still gives "Seasons: 0".
  if (const auto seasons = details.seasonCount()) add("Seasons", "المواسم", QString::number(*seasons));
  if (const auto episodes = details.episodeCount()) add("Episodes", "الحلقات", QString::number(*episodes));
  return lines;
}

std::optional<qint64> numericId(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  const auto it = entry.find("id");
  if (it == entry.end() || !it->is_number()) return std::nullopt;
  const double value = it->get<double>();
  // The bound lies just under 2^53, up to which a double holds whole numbers exactly; far above
  // it, different ids could become equal.
  if (!std::isfinite(value) || std::abs(value) > 9.0e15) return std::nullopt;
  return qint64(std::trunc(value));
}

double titleLogoHeight(std::optional<double> fontSize) {
  // Size 20 gives 48, raised to 64; 30 gives 72; 50 gives 120, lowered to 108.
  return std::clamp(fontSize.value_or(30.0) * 2.4, 64.0, 108.0);
}

}  // namespace torvane

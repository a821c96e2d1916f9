/*
 * Lower-cases the text, then compacts it in place.
 */
#include "core/search_text.h"

namespace torvane {

QString searchFold(const QString& text) {
  QString folded = text.toLower();
  qsizetype out = 0;
  for (qsizetype i = 0; i < folded.size(); ++i) {
    const QChar c = folded.at(i);
    // Tests the last kept character, so repeated dots after one "i" all go.
    if (c == QChar(0x0307) && out > 0 && folded.at(out - 1) == QLatin1Char('i')) continue;
    folded[out++] = c;
  }
  folded.truncate(out);
  return folded;
}

}  // namespace torvane

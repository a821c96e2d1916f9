/*
 * Turns player settings into the short texts shown in the player's sheets, with pure functions
 * that share no state.
 */
#include "player/player_sheet_texts.h"

#include <cmath>

namespace torvane {

QString aspectModeLabel(PlayerAspectMode mode, const Translations& texts) {
  switch (mode) {
    case PlayerAspectMode::fit:
      return texts.translate(QStringLiteral("fit"));
    case PlayerAspectMode::fill:
      return texts.translate(QStringLiteral("fill"));
    case PlayerAspectMode::ratio16x9:
      return QStringLiteral("16:9");
    case PlayerAspectMode::ratio4x3:
      return QStringLiteral("4:3");
    case PlayerAspectMode::zoom:
      break;
  }
  return texts.translate(QStringLiteral("zoom"));
}

QString formatSpeed(double rate) {
  // An infinite or NaN rate reads as normal speed.
  if (!std::isfinite(rate)) return QStringLiteral("1");
  if (rate == std::round(rate)) return QString::number(qint64(std::round(rate)));
  // Fifteen significant digits hide binary noise: the double 0.1 + 0.2 reads "0.3".
  return QString::number(rate, 'g', 15);
}

QString formatSubtitleDelay(int delayMs) {
  const double seconds = delayMs / 1000.0;
  QString text = QString::number(seconds, 'f', 1);
  // -40 ms is -0.04 s and rounds to "-0.0"; the sign goes, as it would mark a zero.
  if (text == QLatin1String("-0.0")) text = QStringLiteral("0.0");
  return (seconds > 0 ? QStringLiteral("+") : QString()) + text + QStringLiteral(" s");
}

}  // namespace torvane

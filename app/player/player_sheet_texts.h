#pragma once

#include <QList>
#include <QString>

#include "core/translations.h"
#include "player/player_aspect_mode.h"

namespace torvane {

// The rates of the playback-speed sheet, in their order.
inline const QList<double> kPlaybackSpeeds{0.5, 1.0, 1.25, 1.5, 2.0};
// The swatches of the subtitle-style sheet (ARGB): white, yellow, cyan, green.
inline const QList<quint32> kSubtitleColors{0xFFFFFFFF, 0xFFFFEB3B, 0xFF00E5FF, 0xFF69F0AE};

// The aspect sheet's row text: "Fit", "Fill", "16:9", "4:3", "Zoom" (translated).
QString aspectModeLabel(PlayerAspectMode mode, const Translations& texts = Translations::ofAppLanguage());
// A whole rate without decimals ("1", "2"), any other in its shortest decimal form ("0.5", "1.25").
QString formatSpeed(double rate);
// Seconds with one decimal and " s", a "+" before positive values: "+1.5 s", "0.0 s", "-2.0 s".
QString formatSubtitleDelay(int delayMs);

}  // namespace torvane

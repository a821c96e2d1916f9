/*
 * Maps each picture mode to its stored name and to the player properties that produce it. Reading
 * a name back searches the mode list with the same naming function, so both directions share one
 * set of names.
 */
#include "player/player_aspect_mode.h"

namespace torvane {

QString aspectModeName(PlayerAspectMode mode) {
  switch (mode) {
    case PlayerAspectMode::fit:
      return QStringLiteral("fit");
    case PlayerAspectMode::fill:
      return QStringLiteral("fill");
    case PlayerAspectMode::ratio16x9:
      return QStringLiteral("ratio16x9");
    case PlayerAspectMode::ratio4x3:
      return QStringLiteral("ratio4x3");
    case PlayerAspectMode::zoom:
      break;
  }
  return QStringLiteral("zoom");
}

// aspectModeFromName searches only this list, so a mode left out could be saved but would not be
// recognised when loaded.
QList<PlayerAspectMode> allAspectModes() {
  return {PlayerAspectMode::fit, PlayerAspectMode::fill, PlayerAspectMode::ratio16x9,
          PlayerAspectMode::ratio4x3, PlayerAspectMode::zoom};
}

// The match is exact and case-sensitive: "fill" is found, "Fill" gives nothing and the caller
// picks the default.
std::optional<PlayerAspectMode> aspectModeFromName(const QString& name) {
  for (PlayerAspectMode mode : allAspectModes()) {
    if (aspectModeName(mode) == name) return mode;
  }
  return std::nullopt;
}

// Each mode sets all three properties, so nothing of the previous mode remains. Going from
// ratio4x3 to fill, for example, must also put the aspect override back from "4:3" to "-1".
QList<std::pair<QString, QString>> aspectModeProperties(PlayerAspectMode mode) {
  const QString keep = QStringLiteral("keepaspect");
  const QString ratio = QStringLiteral("video-aspect-override");
  const QString panscan = QStringLiteral("panscan");
  switch (mode) {
    case PlayerAspectMode::fit:
      return {{keep, "yes"}, {ratio, "-1"}, {panscan, "0"}};
    case PlayerAspectMode::fill:
      return {{keep, "no"}, {ratio, "-1"}, {panscan, "0"}};
    case PlayerAspectMode::ratio16x9:
      return {{keep, "yes"}, {ratio, "16:9"}, {panscan, "0"}};
    case PlayerAspectMode::ratio4x3:
      return {{keep, "yes"}, {ratio, "4:3"}, {panscan, "0"}};
    case PlayerAspectMode::zoom:
      break;
  }
  return {{keep, "yes"}, {ratio, "-1"}, {panscan, "1"}};
}

}  // namespace torvane

#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace torvane {

// Stored by name in `player_aspect_mode`: the names and their order are part of the format.
enum class PlayerAspectMode { fit, fill, ratio16x9, ratio4x3, zoom };

QString aspectModeName(PlayerAspectMode mode);
std::optional<PlayerAspectMode> aspectModeFromName(const QString& name);
QList<PlayerAspectMode> allAspectModes();

// The libmpv properties that give a mode its picture:
//   fit: own aspect, whole picture; fill: stretched to the view; ratio16x9 / ratio4x3: whole
//   picture forced to that aspect; zoom: own aspect, covering the view (overflow cropped).
QList<std::pair<QString, QString>> aspectModeProperties(PlayerAspectMode mode);

}  // namespace torvane

#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <utility>

#include "player/playback_options_store.h"
#include "player/player_aspect_mode.h"

namespace torvane {

class VideoPlayer;

// Sets the properties of aspectModeProperties(mode) on the engine.
QCoro::Task<> applyAspectMode(VideoPlayer* player, PlayerAspectMode mode);

// The engine's subtitle properties for a style: the text in the style's colour and size, bold,
// centred, on a black box of the style's opacity, 18 px from the sides and 34 px from the bottom.
QList<std::pair<QString, QString>> subtitleStyleProperties(const SubtitleStyle& style);
QCoro::Task<> applySubtitleStyle(VideoPlayer* player, SubtitleStyle style);

}  // namespace torvane

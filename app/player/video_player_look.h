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

// How the subtitles of a style look on the video (and in the subtitle sheet's preview): the
// text in the style's colour and size, bold, line height 1.35, centred, on a black box of the
// style's opacity, 18 px from the sides and 34 px from the bottom. Colours are ARGB.
struct SubtitleViewStyle {
  quint32 color = 0xFFFFFFFF;
  double fontSize = 32;
  int fontWeight = 700;
  double lineHeight = 1.35;
  quint32 background = 0xAB000000;
  int marginX = 18;
  int marginBottom = 34;
  bool operator==(const SubtitleViewStyle&) const = default;
};
SubtitleViewStyle subtitleViewStyle(const SubtitleStyle& style);

// The engine's subtitle properties for subtitleViewStyle(style). The line height becomes
// libass's extra line spacing: (lineHeight - 1) x the font size.
QList<std::pair<QString, QString>> subtitleStyleProperties(const SubtitleStyle& style);
QCoro::Task<> applySubtitleStyle(VideoPlayer* player, SubtitleStyle style);

}  // namespace torvane

#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace torvane {

// The players' line pictograms, painted in one colour (no icon font or image files needed).
enum class PlayerIcon {
  back,
  keyboard,
  skipPrevious,
  skipNext,
  play,
  pause,
  volumeUp,
  volumeDown,
  volumeOff,
  heart,
  heartOutline,
  list,
  audio,
  subtitles,
  closedCaption,
  highQuality,
  aspectRatio,
  info,
  error,
  refresh,
  liveTv,
  check,
  fitScreen,
  fullScreen,
  landscapeCrop,
  zoom,
  speed,
  radioOn,
  radioOff,
};

// The pictogram at `extent` logical pixels, sharp on the primary screen's pixel ratio.
QPixmap playerIconPixmap(PlayerIcon icon, int extent, const QColor& color);
QIcon playerIcon(PlayerIcon icon, int extent, const QColor& color);

}  // namespace torvane

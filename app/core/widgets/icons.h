#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace torvane {

// The app's line pictograms, painted in one colour (no icon font or image files needed). Some
// come in the variant their page was drawn with (the titles' heart is rounder than the players',
// the search page's marks scale their stroke with the extent); the names say which is which.
enum class Icon {
  // Player controls and sheets.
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
  // Pages and their placeholders.
  lock,
  offline,
  movie,
  videoCollection,
  people,
  // The account, saved playlists and settings pages.
  checkCircle,
  verified,
  hub,
  timer,
  premium,
  download,
  signIn,
  bin,
  swap,
  language,
  // The home screen's navigation row and action tiles.
  home,
  searchTile,
  sync,
  replay,
  account,
  settings,
  // The titles screens.
  favourite,
  favouriteFilled,
  watched,
  newBadge,
  folder,
  sort,
  checkLarge,
  search,
  star,
  playLarge,
  playCircle,
  calendar,
  clock,
  film,
  infoBold,
  person,
  image,
  chevronLeft,
  chevronRight,
  close,
  // Catch-up and search marks, with a stroke proportional to the extent.
  history,
  expand,
  playMark,
  magnifier,
  magnifierOff,
  clear,
  favouriteBadge,
  watchedBadge,
  // The movie and episode players' marks, drawn on the extent with a stroke of a twelfth of it;
  // the vod ones are those the set also has in the 24-unit drawing above.
  vodBack,
  vodKeyboard,
  replay10,
  forward10,
  vodPlay,
  vodPause,
  vodSkipPrevious,
  vodSkipNext,
  vodList,
  playCircleFilled,  // a filled disc with a dark play mark cut in
  playCircleOutline,
  vodAudio,
  vodSubtitles,
  vodClosedCaption,
  vodHighQuality,
  vodSpeed,
  vodAspectRatio,
  vodInfo,
  vodError,
  vodRefresh,
  tv,
};

// The pictogram at `extent` logical pixels, sharp on the primary screen's pixel ratio.
QPixmap iconPixmap(Icon icon, int extent, const QColor& color);
// The same for a device pixel ratio of `ratio`.
QPixmap iconPixmap(Icon icon, int extent, const QColor& color, double ratio);
QIcon iconSet(Icon icon, int extent, const QColor& color);

}  // namespace torvane

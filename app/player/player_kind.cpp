/*
 * Collects the small differences between the live, movie and episode players: track labels, the
 * speed sheet, the help rows and the track type used for remembering choices.
 */
#include "player/player_kind.h"

#include "player/player_controls_logic.h"

namespace torvane {

QString trackPickerLabel(PlayerKind player, TrackKind kind, const PlayerTrack& track) {
  if (kind != TrackKind::video) return trackLabel(track);
  switch (player) {
    case PlayerKind::live:
      // Only the live player skips an empty title here; the movie branch below tests mere presence
      // and would show an empty row text.
      return track.title && !track.title->isEmpty() ? *track.title : track.id;
    case PlayerKind::movie:
      return track.title ? *track.title : track.id;
    case PlayerKind::episode:
      break;
  }
  if (track.title) return *track.title;
  // Pseudo entries are answered first, so their width and height are not consulted.
  return track.isPseudo() ? QStringLiteral("auto") : videoTrackResolution(track);
}

bool offersPlaybackSpeed(PlayerKind player) {
  return player != PlayerKind::live;
}

bool helpShowsChannelKeys(PlayerKind player) {
  return player != PlayerKind::movie;
}

bool helpShowsSeekKeys(PlayerKind player) {
  return player != PlayerKind::live;
}

RememberedTrackType rememberedTrackType(TrackKind kind) {
  switch (kind) {
    case TrackKind::video:
      return RememberedTrackType::video;
    case TrackKind::audio:
      return RememberedTrackType::audio;
    case TrackKind::subtitle:
      break;
  }
  return RememberedTrackType::subtitle;
}

}  // namespace torvane

#pragma once

#include <QString>

#include "player/playback_options_store.h"
#include "player/player_track.h"

namespace torvane {

// Which of the three players a shared sheet serves: where their sheets differ.
enum class PlayerKind { live, movie, episode };

// The row text of a track in a track picker of that player. Audio and subtitle tracks: title,
// else language, else id (all players). Video tracks: live, the title when not empty, else the
// id; movie, the title when present (even empty), else the id; episode, the title when
// present, else the resolution ("auto" for the pseudo-entries).
QString trackPickerLabel(PlayerKind player, TrackKind kind, const PlayerTrack& track);

// The movie and episode players offer the playback-speed sheet; the live player does not.
bool offersPlaybackSpeed(PlayerKind player);
// The keyboard help: channel rows for the live and episode players, seek rows for the movie and
// episode players.
bool helpShowsChannelKeys(PlayerKind player);
bool helpShowsSeekKeys(PlayerKind player);

RememberedTrackType rememberedTrackType(TrackKind kind);

}  // namespace torvane

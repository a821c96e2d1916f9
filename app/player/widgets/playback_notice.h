#pragma once

#include "accounts/playback_block_state.h"

class QWidget;

namespace torvane {

// The playback-blocked notice of a screen: a 4 s bar in the snack-bar host of the routed area
// the screen lives in, queued behind a bar already shown. Nothing when the screen is gone or has
// no host.
PlaybackNoticeSink snackBarNoticeSink(const QWidget* screen);

// ensurePlaybackAllowed in the screen's language with the notice in its snack bars: the one
// wiring every player and preview uses.
bool ensurePlaybackAllowedOn(const PlaybackBlockState& state, const QWidget* screen);

}  // namespace torvane

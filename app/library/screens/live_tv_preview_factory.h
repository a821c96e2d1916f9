#pragma once

#include "library/preview/preview_player_factory.h"

namespace torvane {

// The app's preview player: the engine's default video output, shown by a VideoView.
PreviewPlayerFactory videoViewPreviewFactory();

}  // namespace torvane

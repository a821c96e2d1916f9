#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/mpv_library.h"

namespace torvane {

// The error text of a start-up that found no libmpv.
extern const char* const kLibmpvNotFoundMessage;

// Loads the video playback engine's library. Without a loader it runs once per process
// (MpvLibrary::shared(): LIBMPV_LIBRARY_PATH, then the platform names) and later calls give the
// first result. When nothing loads it writes the notice block and the error text to standard
// output and returns null; the caller then ends the start-up.
std::shared_ptr<const MpvLibrary> initializePlaybackEngine(
    const std::function<std::shared_ptr<const MpvLibrary>()>& loader = {});

}  // namespace torvane

#pragma once

#include <string>

namespace torvane::fake {

// The media folder the tool serves when no --media-dir is given: two minutes of ffmpeg test
// pattern with a tone as stream.ts, movie.mp4 and hls/, kept in the per-user cache folder
// ($XDG_CACHE_HOME or ~/.cache, then torvane-fake-iptv-service/media-v1) and made on first use
// (about ten seconds). Returns the folder, or an empty string with the reason in `problem` when
// ffmpeg is missing or fails; then streams answer 404.
std::string defaultMediaDir(std::string& problem);

}  // namespace torvane::fake

#pragma once

#include <QString>

namespace torvane::test {

// ffmpeg-made films for the movie and episode players (320x240 colour bars at 10 fps with a
// key frame every second, MP4 with the index in front), made once per build tree into
// ${TORVANE_BINARY_DIR}/test-media-vod under a lock that parallel test processes share.
struct VodMedia {
  QString movie100;  // 100 s
  QString movie20;   // 20 s
  QString movie8;    // 8 s
};

const VodMedia& vodMedia();

}  // namespace torvane::test

#pragma once

#include <QString>

namespace torvane::test {

// Media made by ffmpeg once per test process (in the isolated test home), for real playback:
//   ts():   10 s MPEG-TS, 320x240 colour bars at 25 fps with a 440 Hz tone
//   hls():  folder with index.m3u8 and 2 s segments of the same content (a finished playlist)
//   mkv():  8 s Matroska with two audio tracks ("English"/eng, "Deutsch"/deu) and a text
//           subtitle track ("Subs"/eng)
// Each returns the file path (the HLS folder for hls()); failures end the test.
class PlayerMedia {
 public:
  static QString ts();
  static QString hls();
  static QString mkv();
};

}  // namespace torvane::test

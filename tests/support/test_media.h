#pragma once

#include <QString>

namespace torvane::test {

// Small ffmpeg-made media for playback and streaming tests, generated once per build tree into
// ${TORVANE_BINARY_DIR}/test-media. Parallel test processes share it: generation runs under a
// QLockFile and ends with a stamp file, so the second process waits and then reuses the files.
//
// Every file is ~6 s of 320x240 H.264 colour bars (testsrc2) with AAC sine audio; `bars` holds
// the SMPTE colour bars instead, for checks of the picture's colours.
struct TestMedia {
  QString dir;
  QString ts;           // MPEG-TS, one video and one audio track (440 Hz)
  QString hlsPlaylist;  // HLS VOD playlist (index.m3u8) with 2 s .ts segments beside it
  QString hlsDir;       // the folder holding the playlist and its segments
  QString mp4;          // MP4 (faststart), same content as `ts`
  QString mkv;          // MKV: audio "eng" 440 Hz, audio "ger" 880 Hz, subtitle (subrip) "eng"
                        // titled "English subtitles"
  QString bars;         // MPEG-TS of SMPTE colour bars (smptebars), otherwise like `ts`
  QString srt;          // the subtitle text muxed into `mkv`
  double durationSeconds = 6.0;
  int width = 320;
  int height = 240;
};

// Generates the media on first use (a few seconds) and returns the paths. Throws
// std::runtime_error when ffmpeg is missing or fails.
const TestMedia& testMedia();

}  // namespace torvane::test

/*
 * Generates the test videos with ffmpeg and hands out their paths. Each PlayerMedia method gives
 * make() a file name and a builder, and make() runs the builder only if the file does not exist
 * yet. The HLS version is repackaged from the transport stream, so asking for it may build both. A
 * failed build is recorded as a test failure, but the path is returned all the same.
 */
#include "player_media.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <mutex>

#include "support/temp_home.h"

namespace torvane::test {
namespace {

QString mediaDir() {
  static const QString dir = [] {
    const QString path = testHome() + QStringLiteral("/player-media");
    QDir().mkpath(path);
    return path;
  }();
  return dir;
}

// The merged channels put ffmpeg's error output into readAll() for the failure text. "-y" keeps it
// from asking before it overwrites a file.
bool runFfmpeg(const QStringList& args) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QStringLiteral("ffmpeg"), QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
  if (!process.waitForFinished(120000)) return false;
  if (process.exitCode() != 0) ADD_FAILURE() << process.readAll().toStdString();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// This source has no end, so each command that uses it must set a length with "-t".
const QStringList kBars = {"-f", "lavfi", "-i", "smptebars=size=320x240:rate=25"};

// The lock is held during the build, so a second thread waits instead of finding a half-written
// file.
QString make(const QString& name, const std::function<bool(const QString&)>& build) {
  static std::recursive_mutex mutex;  // hls() builds from ts()
  std::lock_guard lock(mutex);
  const QString path = mediaDir() + QLatin1Char('/') + name;
  if (!QFileInfo::exists(path)) {
    const bool ok = build(path);
    if (!ok) ADD_FAILURE() << "ffmpeg could not make " << name.toStdString();
  }
  return path;
}

}  // namespace

// "-g 25" at 25 frames a second puts a keyframe at least every second. hls() copies the stream
// without encoding, so it can cut only at keyframes, and its 2 s segments rely on this.
QString PlayerMedia::ts() {
  return make(QStringLiteral("bars.ts"), [](const QString& path) {
    return runFfmpeg(kBars + QStringList{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "10",
                                         "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-pix_fmt", "yuv420p",
                                         "-c:a", "aac", "-f", "mpegts", path});
  });
}

QString PlayerMedia::hls() {
  const QString playlist = make(QStringLiteral("hls/index.m3u8"), [](const QString& path) {
    // The name includes a subfolder, which mediaDir() does not create.
    const QString dir = QFileInfo(path).absolutePath();
    QDir().mkpath(dir);
    return runFfmpeg(QStringList{"-i", ts(), "-c", "copy", "-f", "hls", "-hls_time", "2", "-hls_playlist_type", "vod",
                                 "-hls_segment_filename", dir + "/seg%03d.ts", path});
  });
  return QFileInfo(playlist).absolutePath();
}

// Inputs are numbered in order: 0 the bars, 1 and 2 the tones, 3 the subtitles. The explicit maps
// are needed because ffmpeg would otherwise pick a single audio track.
QString PlayerMedia::mkv() {
  return make(QStringLiteral("tracks.mkv"), [](const QString& path) {
    const QString srt = mediaDir() + QStringLiteral("/subs.srt");
    QFile file(srt);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("1\n00:00:00,000 --> 00:00:08,000\nHello\n\n");
    // Closing flushes the text to disk before ffmpeg reads it.
    file.close();
    return runFfmpeg(kBars + QStringList{"-f", "lavfi", "-i", "sine=frequency=440", "-f", "lavfi", "-i",
                                         "sine=frequency=880", "-i", srt, "-t", "8", "-map", "0:v", "-map", "1:a",
                                         "-map", "2:a", "-map", "3:s", "-c:v", "libx264", "-preset", "ultrafast",
                                         "-pix_fmt", "yuv420p", "-c:a", "aac", "-c:s", "srt",
                                         "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English",
                                         "-metadata:s:a:1", "language=deu", "-metadata:s:a:1", "title=Deutsch",
                                         "-metadata:s:s:0", "language=eng", "-metadata:s:s:0", "title=Subs", path});
  });
}

}  // namespace torvane::test

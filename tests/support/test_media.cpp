/*
 * Builds a small set of audio and video files with ffmpeg and hands out their paths. testMedia()
 * does this once per process: makeTestMedia() fills in the paths, takes a lock file shared with
 * other test processes, and runs generate() unless a stamp file already holds the current recipe
 * version. The order inside generate() matters, since the HLS segments and the MP4 are copied out
 * of the finished transport stream. Failures surface as std::runtime_error, and the stamp is
 * written last, so an interrupted build is started over by the next caller.
 */
#include "support/test_media.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <stdexcept>

namespace torvane::test {
namespace {

// Bump when the recipe changes: stale media is then made again.
constexpr char kRecipeVersion[] = "torvane-test-media 2";

// Blocks until ffmpeg has ended. The prepends run last to first, so the command becomes `ffmpeg -y
// -hide_banner -loglevel error -nostdin <arguments>`; -y lets it overwrite a .part file left by a
// broken run, and -nostdin keeps it from waiting for terminal input.
void runFfmpeg(const QString& dir, QStringList arguments) {
  arguments.prepend(QStringLiteral("-nostdin"));
  arguments.prepend(QStringLiteral("error"));
  arguments.prepend(QStringLiteral("-loglevel"));
  arguments.prepend(QStringLiteral("-hide_banner"));
  arguments.prepend(QStringLiteral("-y"));
  QProcess ffmpeg;
  ffmpeg.setWorkingDirectory(dir);
  // ffmpeg reports errors on stderr; merging the channels puts them into the readAll() of the
  // exception text below.
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
  if (!ffmpeg.waitForStarted(10000)) throw std::runtime_error("test media: cannot start ffmpeg");
  // The exit code means nothing after a crash, so the exit status is tested first. On a timeout
  // the QProcess destructor kills the ffmpeg still running.
  if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
      ffmpeg.exitCode() != 0) {
    throw std::runtime_error("test media: ffmpeg failed: " + ffmpeg.readAll().toStdString());
  }
}

void writeFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  // A short write counts as a failure too, not just an error result of -1.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
    throw std::runtime_error("test media: cannot write " + path.toStdString());
  }
}

// One synthetic input. The order in which these lists are joined sets the input numbers that -map
// refers to.
QStringList lavfiSource(const QString& graph) {
  return {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), graph};
}

QStringList h264Aac() {
  // A key frame every 25 frames is one per second at the sources' 25 fps. The HLS step copies the
  // stream and can cut only at key frames, so a larger -g would upset its 2 s segments.
  return {QStringLiteral("-c:v"),      QStringLiteral("libx264"),  QStringLiteral("-preset"),
          QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
          QStringLiteral("-g"),        QStringLiteral("25"),       QStringLiteral("-b:v"),
          QStringLiteral("250k"),      QStringLiteral("-c:a"),     QStringLiteral("aac"),
          QStringLiteral("-b:a"),      QStringLiteral("64k")};
}

void generate(const TestMedia& m) {
  const QString video = QStringLiteral("testsrc2=size=320x240:rate=25:duration=6");
  const auto sine = [](int hz) {
    return QStringLiteral("sine=frequency=%1:sample_rate=48000:duration=6").arg(hz);
  };

  // MPEG-TS (the live stream).
  runFfmpeg(m.dir, lavfiSource(video) + lavfiSource(sine(440)) + h264Aac() +
                       QStringList{QStringLiteral("-shortest"), QStringLiteral("-f"),
                                   QStringLiteral("mpegts"), QStringLiteral("stream.ts.part")});
  // QFile::rename does not replace an existing file, so the old one goes first. Writing to a .part
  // name keeps half-made output away from the final name, and is why -f must name the format.
  QFile::remove(m.ts);
  QFile::rename(m.dir + QStringLiteral("/stream.ts.part"), m.ts);

  // HLS from the same stream, cut at the 1 s key frames into 2 s segments.
  QDir(m.hlsDir).removeRecursively();
  QDir().mkpath(m.hlsDir);
  // Runs inside the HLS folder, so the relative names land beside the playlist. 6 s in 2 s pieces
  // gives segment000.ts to segment002.ts, and list size 0 keeps them all in the playlist.
  runFfmpeg(m.hlsDir,
            {QStringLiteral("-i"), m.ts, QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
             QStringLiteral("hls"), QStringLiteral("-hls_time"), QStringLiteral("2"),
             QStringLiteral("-hls_list_size"), QStringLiteral("0"), QStringLiteral("-hls_playlist_type"),
             QStringLiteral("vod"), QStringLiteral("-hls_segment_filename"), QStringLiteral("segment%03d.ts"),
             QStringLiteral("index.m3u8")});

  // MP4 (a movie).
  runFfmpeg(m.dir, {QStringLiteral("-i"), m.ts, QStringLiteral("-c"), QStringLiteral("copy"),
                    QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"),
                    QStringLiteral("mp4"), QStringLiteral("movie.mp4.part")});
  QFile::remove(m.mp4);
  QFile::rename(m.dir + QStringLiteral("/movie.mp4.part"), m.mp4);

  // MKV with two audio languages and one subtitle track.
  writeFile(m.srt,
            "1\n00:00:00,500 --> 00:00:02,500\nFirst subtitle line\n\n"
            "2\n00:00:03,000 --> 00:00:05,500\nSecond subtitle line\n\n");
  // Inputs are 0 = picture, 1 = 440 Hz, 2 = 880 Hz, 3 = subtitles. The -map order fixes the output
  // order, so s:a:0 is the 440 Hz track and s:a:1 the 880 Hz one; swapping the maps would swap
  // their labels.
  runFfmpeg(
      m.dir,
      lavfiSource(video) + lavfiSource(sine(440)) + lavfiSource(sine(880)) +
          QStringList{QStringLiteral("-i"), m.srt, QStringLiteral("-map"), QStringLiteral("0:v"),
                      QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"),
                      QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3:s")} +
          h264Aac() +
          QStringList{QStringLiteral("-c:s"), QStringLiteral("srt"), QStringLiteral("-metadata:s:a:0"),
                      QStringLiteral("language=eng"), QStringLiteral("-metadata:s:a:0"),
                      QStringLiteral("title=English 440 Hz"), QStringLiteral("-metadata:s:a:1"),
                      QStringLiteral("language=ger"), QStringLiteral("-metadata:s:a:1"),
                      QStringLiteral("title=Deutsch 880 Hz"), QStringLiteral("-metadata:s:s:0"),
                      QStringLiteral("language=eng"), QStringLiteral("-metadata:s:s:0"),
                      QStringLiteral("title=English subtitles"), QStringLiteral("-t"), QStringLiteral("6"),
                      QStringLiteral("-f"), QStringLiteral("matroska"), QStringLiteral("tracks.mkv.part")});
  QFile::remove(m.mkv);
  QFile::rename(m.dir + QStringLiteral("/tracks.mkv.part"), m.mkv);

  // SMPTE colour bars, for checks of a rendered picture.
  runFfmpeg(m.dir, lavfiSource(QStringLiteral("smptebars=size=320x240:rate=25:duration=6")) +
                       lavfiSource(sine(440)) + h264Aac() +
                       QStringList{QStringLiteral("-shortest"), QStringLiteral("-f"),
                                   QStringLiteral("mpegts"), QStringLiteral("bars.ts.part")});
  QFile::remove(m.bars);
  QFile::rename(m.dir + QStringLiteral("/bars.ts.part"), m.bars);
}

TestMedia makeTestMedia() {
  TestMedia m;
  m.dir = QStringLiteral(TORVANE_BINARY_DIR) + QStringLiteral("/test-media");
  m.ts = m.dir + QStringLiteral("/stream.ts");
  m.hlsDir = m.dir + QStringLiteral("/hls");
  m.hlsPlaylist = m.hlsDir + QStringLiteral("/index.m3u8");
  m.mp4 = m.dir + QStringLiteral("/movie.mp4");
  m.mkv = m.dir + QStringLiteral("/tracks.mkv");
  m.srt = m.dir + QStringLiteral("/subtitles.srt");
  m.bars = m.dir + QStringLiteral("/bars.ts");
  if (!QDir().mkpath(m.dir)) throw std::runtime_error("test media: cannot create its folder");

  QLockFile lock(m.dir + QStringLiteral("/.lock"));
  // Zero also turns off expiry by age, so a slow generation in a live process does not lose its
  // lock to a waiting one.
  lock.setStaleLockTime(0);  // a crashed generator leaves a lock whose process is gone
  if (!lock.tryLock(300000)) throw std::runtime_error("test media: lock not obtained");
  const QString stamp = m.dir + QStringLiteral("/.complete");
  QFile stampFile(stamp);
  // A missing stamp and one from another recipe version both fall through to generation. The lock
  // is released when this function returns, on either path.
  if (stampFile.open(QIODevice::ReadOnly) && stampFile.readAll() == kRecipeVersion) return m;
  stampFile.close();
  // The old stamp goes before any file is touched; otherwise a failure halfway would leave mixed
  // media marked as complete.
  QFile::remove(stamp);
  generate(m);
  writeFile(stamp, kRecipeVersion);
  return m;
}

}  // namespace

const TestMedia& testMedia() {
  // If makeTestMedia() throws, the static stays uninitialised and the next call tries again.
  static const TestMedia media = makeTestMedia();
  return media;
}

}  // namespace torvane::test

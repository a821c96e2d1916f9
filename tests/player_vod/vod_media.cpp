/*
 * Makes three test films with ffmpeg the first time a process asks for them and hands out their
 * paths. The first call to vodMedia runs make, which takes a lock file in the media folder,
 * compares a stamp file there with kRecipe and encodes when they differ. The stamp is written
 * after the last film, so an interrupted run leaves no matching stamp and the next one encodes
 * again.
 */
#include "player_vod/vod_media.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <stdexcept>

namespace torvane::test {

namespace {

// A change to the ffmpeg arguments needs a new text here, or build trees with the old stamp keep
// their old films.
constexpr char kRecipe[] = "torvane-vod-media 1";

void makeFilm(const QString& dir, const QString& path, int seconds) {
  // ffmpeg picks the container from the last extension, so the temporary name ends in .mp4 too:
  // movie8.mp4 is written as movie8.mp4.part.mp4.
  const QString part = path + QStringLiteral(".part.mp4");
  QProcess ffmpeg;
  ffmpeg.setWorkingDirectory(dir);
  ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-y"),
                QStringLiteral("-hide_banner"),
                QStringLiteral("-loglevel"),
                QStringLiteral("error"),
                QStringLiteral("-nostdin"),
                QStringLiteral("-f"),
                QStringLiteral("lavfi"),
                QStringLiteral("-i"),
                QStringLiteral("testsrc2=size=320x240:rate=10:duration=%1").arg(seconds),
                QStringLiteral("-c:v"),
                QStringLiteral("libx264"),
                QStringLiteral("-preset"),
                QStringLiteral("ultrafast"),
                QStringLiteral("-pix_fmt"),
                QStringLiteral("yuv420p"),
                QStringLiteral("-g"),
                QStringLiteral("10"),
                QStringLiteral("-b:v"),
                QStringLiteral("150k"),
                QStringLiteral("-movflags"),
                QStringLiteral("+faststart"),
                part});
  if (!ffmpeg.waitForStarted(10000)) throw std::runtime_error("vod media: cannot start ffmpeg");
  if (!ffmpeg.waitForFinished(180000) || ffmpeg.exitStatus() != QProcess::NormalExit ||
      ffmpeg.exitCode() != 0) {
    throw std::runtime_error("vod media: ffmpeg failed: " + ffmpeg.readAll().toStdString());
  }
  // QFile::rename does not overwrite, so an older film has to go first.
  QFile::remove(path);
  QFile::rename(part, path);
}

VodMedia make() {
  const QString dir = QStringLiteral(TORVANE_BINARY_DIR) + QStringLiteral("/test-media-vod");
  VodMedia media{dir + QStringLiteral("/movie100.mp4"), dir + QStringLiteral("/movie20.mp4"),
                 dir + QStringLiteral("/movie8.mp4")};
  if (!QDir().mkpath(dir)) throw std::runtime_error("vod media: cannot create its folder");
  QLockFile lock(dir + QStringLiteral("/.lock"));
  // Zero turns off the age limit, so a lock held through a long encode is not taken for a
  // leftover.
  lock.setStaleLockTime(0);
  if (!lock.tryLock(300000)) throw std::runtime_error("vod media: lock not obtained");
  QFile stamp(dir + QStringLiteral("/.complete"));
  if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == kRecipe) return media;
  // A stamp with another text is still open for reading here, and an open QFile cannot be opened
  // again for writing.
  stamp.close();
  makeFilm(dir, media.movie100, 100);
  makeFilm(dir, media.movie20, 20);
  makeFilm(dir, media.movie8, 8);
  if (!stamp.open(QIODevice::WriteOnly | QIODevice::Truncate) || stamp.write(kRecipe) < 0)
    throw std::runtime_error("vod media: cannot write its stamp");
  return media;
}

}  // namespace

const VodMedia& vodMedia() {
  static const VodMedia media = make();
  return media;
}

}  // namespace torvane::test

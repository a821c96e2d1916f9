/*
 * Turns the project's paths into clean absolute ones with forward slashes, without checking that
 * they exist.
 */
#include "host_paths.h"

#include <QDir>

namespace torvane::host {

namespace {

// C:\x, C:/x, \\server\share and /x count as absolute; C:x has no separator after the colon and
// counts as relative.
bool isAbsolute(const QString& path) {
  const bool drive = path.size() >= 3 && path[0].isLetter() && path[1] == QLatin1Char(':') &&
                     (path[2] == QLatin1Char('/') || path[2] == QLatin1Char('\\'));
  return drive || path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'));
}

}  // namespace

QString resolveHostPath(const QString& executableFolder, const QString& path) {
  if (isAbsolute(path)) return QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
  // With the folder C:/App, data\app.so becomes data/app.so and then C:/App/data/app.so.
  const QString relative = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QDir::cleanPath(QDir(executableFolder).absoluteFilePath(relative));
}

HostPaths resolveHostPaths(const QString& executableFolder, const QString& assets, const QString& icuData,
                           const QString& programLibrary) {
  return {resolveHostPath(executableFolder, assets), resolveHostPath(executableFolder, icuData),
          resolveHostPath(executableFolder, programLibrary)};
}

}  // namespace torvane::host

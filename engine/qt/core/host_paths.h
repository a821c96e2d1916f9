#pragma once

#include <QString>

namespace torvane::host {

// The engine project's paths, made absolute.
struct HostPaths {
  QString assets;
  QString icuData;
  QString programLibrary;
};

// A path of the project as an absolute path: a relative one (Windows separators allowed, e.g.
// "data\app.so") is taken against the executable's folder, never the working directory, so
// that a program started elsewhere reads its own assets and never loads another folder's `app`.
QString resolveHostPath(const QString& executableFolder, const QString& path);

HostPaths resolveHostPaths(const QString& executableFolder, const QString& assets, const QString& icuData,
                           const QString& programLibrary);

}  // namespace torvane::host

// The playback engine's native libraries: libmpv is taken from the executable's folder by
// absolute path (the app's loader reads LIBMPV_LIBRARY_PATH first), never found by a search.
#include <QCoreApplication>

#include "library_beside.h"
#include "torvane_plugins.h"

void TorvaneMpvLibrariesRegister(TorvanePluginRegistrar*) {
  if (qEnvironmentVariableIsSet("LIBMPV_LIBRARY_PATH")) return;
  const QString path = torvane::host::libraryBeside(
      QCoreApplication::applicationDirPath(),
      {QStringLiteral("libmpv-2.dll"), QStringLiteral("mpv-2.dll"), QStringLiteral("mpv-1.dll")});
  if (!path.isEmpty()) qputenv("LIBMPV_LIBRARY_PATH", path.toUtf8());
}

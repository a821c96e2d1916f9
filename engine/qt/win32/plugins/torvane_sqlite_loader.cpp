// The SQLite library loader: sqlite3.dll beside the executable is loaded by absolute path before
// anything binds to SQLite, so that no other folder's copy is used.
#include <windows.h>

#include <QCoreApplication>
#include <QDir>

#include "library_beside.h"
#include "torvane_plugins.h"

void TorvaneSqliteLoaderRegister(TorvanePluginRegistrar*) {
  const QString path =
      torvane::host::libraryBeside(QCoreApplication::applicationDirPath(), {QStringLiteral("sqlite3.dll")});
  // Kept for the whole run.
  if (!path.isEmpty())
    ::LoadLibraryExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()), nullptr,
                     LOAD_WITH_ALTERED_SEARCH_PATH);
}

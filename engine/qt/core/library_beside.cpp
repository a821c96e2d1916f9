/*
 * Tries the names in order, so earlier ones win; a folder with a matching name is passed over.
 */
#include "library_beside.h"

#include <QDir>
#include <QFileInfo>

namespace torvane::host {

QString libraryBeside(const QString& folder, const QStringList& names) {
  const QDir directory(folder);
  for (const QString& name : names) {
    const QFileInfo file(directory.absoluteFilePath(name));
    if (file.isFile()) return QDir::cleanPath(file.absoluteFilePath());
  }
  return {};
}

}  // namespace torvane::host

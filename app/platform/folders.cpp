#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace torvane::Folders {
namespace {

Q_LOGGING_CATEGORY(lcFolders, "torvane.folders")

const QString kAppName = QStringLiteral("torvane");

QString ensured(const QString& path) {
  if (!path.isEmpty() && !QDir().mkpath(path)) qCWarning(lcFolders) << "cannot create folder" << path;
  return path;
}

// Qt names the App* locations after QCoreApplication's organisation and application names; the
// app sets "torvane". Should anything else be set (a tool, a test), the generic location plus
// "torvane" keeps the same folder.
QString appLocation(QStandardPaths::StandardLocation appLocation,
                    QStandardPaths::StandardLocation genericLocation) {
  if (QCoreApplication::applicationName() == kAppName && QCoreApplication::organizationName().isEmpty()) {
    return ensured(QStandardPaths::writableLocation(appLocation));
  }
  return ensured(QStandardPaths::writableLocation(genericLocation) + QLatin1Char('/') + kAppName);
}

}  // namespace

QString documents() {
  return ensured(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString appData() {
  return appLocation(QStandardPaths::AppDataLocation, QStandardPaths::GenericDataLocation);
}

QString cache() {
  return appLocation(QStandardPaths::CacheLocation, QStandardPaths::GenericCacheLocation);
}

QString config() {
  return appLocation(QStandardPaths::AppConfigLocation, QStandardPaths::GenericConfigLocation);
}

QString temp() {
  return ensured(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

QString assets() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
}

}  // namespace torvane::Folders

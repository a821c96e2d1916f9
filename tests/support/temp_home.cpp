#include "support/temp_home.h"

#include <QDir>
#include <cstdlib>

namespace torvane::test {
namespace {
QString& homeSlot() {
  static QString home;
  return home;
}
}  // namespace

QString isolateHomeForProcess() {
  if (!homeSlot().isEmpty()) return homeSlot();
  // Leaked on purpose: the folder must outlive every static destructor of the run.
  auto* dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/torvane-test-XXXXXX"));
  dir->setAutoRemove(true);
  const QString root = dir->path();
  const auto set = [&](const char* name, const QString& sub) {
    const QString path = sub.isEmpty() ? root : root + QLatin1Char('/') + sub;
    QDir().mkpath(path);
    qputenv(name, path.toLocal8Bit());
  };
  set("HOME", QString());
  set("XDG_CONFIG_HOME", QStringLiteral(".config"));
  set("XDG_DATA_HOME", QStringLiteral(".local/share"));
  set("XDG_CACHE_HOME", QStringLiteral(".cache"));
  set("XDG_STATE_HOME", QStringLiteral(".local/state"));
  set("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
  QFile::setPermissions(root + QStringLiteral("/runtime"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QDir().mkpath(root + QStringLiteral("/Documents"));
  qputenv("XDG_DOCUMENTS_DIR", (root + QStringLiteral("/Documents")).toLocal8Bit());
  homeSlot() = root;
  return root;
}

QString testHome() { return homeSlot(); }

TempDir::TempDir()
    : dir_(std::make_unique<QTemporaryDir>(
          (homeSlot().isEmpty() ? QDir::tempPath() : homeSlot()) + QStringLiteral("/tmp-XXXXXX"))) {}

QString TempDir::path() const { return dir_->path(); }
QString TempDir::filePath(const QString& name) const { return dir_->filePath(name); }

}  // namespace torvane::test

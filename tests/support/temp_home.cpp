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
  // Never destroyed: the folder must outlive every static destructor of the run. It is
  // removed by an exit handler, registered before any later static exists, so it runs after
  // their destructors. Held by a static pointer so that LeakSanitizer sees it as reachable.
  static QTemporaryDir* dir = nullptr;
  dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/torvane-test-XXXXXX"));
  dir->setAutoRemove(false);
  std::atexit([] {
    if (dir) QDir(dir->path()).removeRecursively();
  });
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
  // No session bus: nothing a test does may reach the developer's own keyring or desktop. Tests
  // that need a bus run a child on a private one (TORVANE_TEST_PRIVATE_BUS).
  if (!qEnvironmentVariableIsSet("TORVANE_TEST_PRIVATE_BUS"))
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            QByteArray("unix:path=") + (root + QStringLiteral("/runtime/no-bus")).toLocal8Bit());
  QDir().mkpath(root + QStringLiteral("/Documents"));
  qputenv("XDG_DOCUMENTS_DIR", (root + QStringLiteral("/Documents")).toLocal8Bit());
  homeSlot() = root;
  return root;
}

QString testHome() {
  return homeSlot();
}

TempDir::TempDir()
    : dir_(std::make_unique<QTemporaryDir>((homeSlot().isEmpty() ? QDir::tempPath() : homeSlot()) +
                                           QStringLiteral("/tmp-XXXXXX"))) {}

QString TempDir::path() const {
  return dir_->path();
}
QString TempDir::filePath(const QString& name) const {
  return dir_->filePath(name);
}

}  // namespace torvane::test

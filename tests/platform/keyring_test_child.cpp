/*
 * Starts the test executable again for a single test, on a session bus made for it, and turns what
 * happens to that process into failures of the calling test. One environment variable links the
 * two sides: its presence tells the child what it is, and its value names a file that the child
 * creates to show that it got there. The parent builds the environment, picks the bus, waits, and
 * then checks exit status, exit code and file.
 */
#include "keyring_test_child.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "support/temp_home.h"

namespace torvane::test {
namespace {

constexpr char kChildVariable[] = "TORVANE_KEYRING_CHILD";
// Three times the 60 seconds that a single KeyringDaemon wait may take, so a test that runs into
// several of them can be killed from here.
constexpr int kChildTimeoutMs = 180000;

// A session bus without the system's service folders: nothing is started on demand (no keyring
// from the package's activation file, no graphical unlock prompt).
bool writeBusConfig(const QString& path, const QString& socketFolder) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The folder is placed inside XML, hence the escaping: a "&" in its path would otherwise make
  // the file malformed.
  const QString config =
      QStringLiteral(
          "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
          " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
          "<busconfig>\n"
          "  <type>session</type>\n"
          "  <listen>unix:dir=%1</listen>\n"
          "  <auth>EXTERNAL</auth>\n"
          "  <policy context=\"default\">\n"
          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
          "    <allow eavesdrop=\"true\"/>\n"
          "    <allow own=\"*\"/>\n"
          "  </policy>\n"
          "</busconfig>\n")
          .arg(socketFolder.toHtmlEscaped());
  // QFile buffers its writes, so a full disk may show up only at the flush. The bus reads the file
  // by its path and needs it complete.
  return file.write(config.toUtf8()) >= 0 && file.flush();
}

}  // namespace

bool runsInKeyringChild(ChildBus bus) {
  const QByteArray marker = qgetenv(kChildVariable);
  if (!marker.isEmpty()) {
    QFile ran(QFile::decodeName(marker));
    ran.open(QIODevice::WriteOnly);  // tells the parent that the test body ran
    return true;
  }

  // This is null when no test is running, so the function must be called from within one.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                             .arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()));
  // Holds the marker file, the configuration and the bus socket, so it has to outlive the child.
  TempDir dir;
  const QString ranFile = dir.filePath(QStringLiteral("ran"));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With the bus variables gone, nothing inherited leads to the user's own bus. Each branch below
  // brings in another address: one sets it here, the other leaves it to dbus-run-session.
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
        "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_KEYRING_CONTROL",
        "DBUS_SESSION_BUS_ADDRESS", "DBUS_STARTER_ADDRESS", "DBUS_STARTER_BUS_TYPE"}) {
    env.remove(QLatin1String(name));
  }
  env.insert(QLatin1String(kChildVariable), ranFile);
  env.insert(QStringLiteral("TORVANE_TEST_PRIVATE_BUS"), QStringLiteral("1"));  // keeps its bus

  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  const QString self = QCoreApplication::applicationFilePath();
  if (bus == ChildBus::nowhere) {
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus-here")));
    child.setProgram(self);
    child.setArguments({filter});
  } else {
    const QString config = dir.filePath(QStringLiteral("bus.conf"));
    if (!writeBusConfig(config, dir.path())) {
      ADD_FAILURE() << "cannot write the bus configuration";
      return false;
    }
    child.setProgram(QStringLiteral("dbus-run-session"));
    // The "--" ends the options of dbus-run-session, so that the filter reaches the test
    // executable. It passes on that program's exit code, which is what gets checked below.
    child.setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--"), self, filter});
  }
  child.setProcessEnvironment(env);
  child.start();
  if (!child.waitForStarted()) {
    ADD_FAILURE() << "cannot start " << child.program().toStdString();
    return false;
  }
  if (!child.waitForFinished(kChildTimeoutMs)) {
    child.kill();
    child.waitForFinished();
    ADD_FAILURE() << "the keyring test's child process did not end";
    return false;
  }
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(child.exitCode(), 0) << "the test failed in its child process (output above)";
  // A filter that matches no test can also end with code 0, so the exit code alone does not prove
  // that the body ran.
  EXPECT_TRUE(QFile::exists(ranFile)) << "the child process did not run the test";
  return false;
}

}  // namespace torvane::test

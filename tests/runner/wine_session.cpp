/*
 * Keeps a Wine prefix and a private X display together and runs programs against both. The
 * constructor builds one environment that every process of the session inherits, and run adds a
 * call's own variables to a copy of it. Preparing the prefix and importing registry text both go
 * through run, so they share its timeout and exit code handling. The prefix lies at a fixed path
 * and outlives the session, so preparePrefix has work to do only until its stamp file exists.
 */
#include "runner/wine_session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace torvane::test {

namespace {

// Xvfb larger than 1920 × 1080, so that Wine does not cap a window at the screen size.
constexpr char kScreen[] = "2560x1600x24";
constexpr char kReadyStamp[] = "torvane-prefix-ready";

}  // namespace

WineSession::WineSession() : environment_(QProcessEnvironment::systemEnvironment()), xvfb_(QString(kScreen)) {
  environment_.insert(QStringLiteral("WINEPREFIX"), prefixPath());
  environment_.insert(QStringLiteral("WINEDEBUG"), QStringLiteral("-all"));
  // No Mono or Gecko installers, no desktop menu entries; dwmapi from beside the executable (the
  // logging seam).
  environment_.insert(QStringLiteral("WINEDLLOVERRIDES"),
                      QStringLiteral("mscoree=;mshtml=;winemenubuilder.exe=d;dwmapi=n"));
  environment_.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
  environment_.insert(QStringLiteral("DISPLAY"), xvfb_.display());
  // Wine reads the Unix command line in the locale's encoding.
  environment_.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  environment_.remove(QStringLiteral("WAYLAND_DISPLAY"));
}

// Runs before the members are destroyed, so the display is still there while Wine's processes
// finish. They get 30 seconds; after the kill the waiting server gets 10 more.
WineSession::~WineSession() {
  // Wait for the prefix's processes to end (the registry is saved); end them when they hang.
  QProcess server;
  server.setProcessEnvironment(environment_);
  server.start(QStringLiteral("wineserver"), {QStringLiteral("-w")});
  if (!server.waitForFinished(30000)) {
    QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    server.waitForFinished(10000);
  }
}

QString WineSession::prefixPath() {
  return QStringLiteral(TORVANE_WINE_PREFIX);
}

bool WineSession::isPrefixReady() const {
  return QFile::exists(prefixPath() + QLatin1Char('/') + kReadyStamp);
}

bool WineSession::preparePrefix() {
  if (isPrefixReady()) return true;
  // A prefix without a stamp is left from an unfinished attempt, so it is rebuilt from nothing.
  QDir(prefixPath()).removeRecursively();
  QDir().mkpath(QFileInfo(prefixPath()).absolutePath());
  const Result boot = run(QStringLiteral("wineboot"), {QStringLiteral("--init")}, {}, 240000);
  if (!boot.finished || boot.exitCode != 0) return false;
  // Processes can outlive wineboot. The stamp is written only once the server has ended, so it
  // never marks a half-made prefix.
  Result wait = run(QStringLiteral("wineserver"), {QStringLiteral("-w")}, {}, 120000);
  if (!wait.finished) return false;
  QFile stamp(prefixPath() + QLatin1Char('/') + kReadyStamp);
  return stamp.open(QIODevice::WriteOnly);
}

WineSession::Result WineSession::run(const QString& program, const QStringList& arguments,
                                     const QProcessEnvironment& extra, int timeoutMs) const {
  QProcessEnvironment environment = environment_;
  // Inserted last, so a call's own variables win over the session's.
  environment.insert(extra);
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  if (program.endsWith(QStringLiteral(".exe")))
    process.start(QStringLiteral("wine"), QStringList{program} + arguments);
  else
    process.start(program, arguments);
  Result result;
  // Also false when the program could not start, so callers check finished before they trust the
  // exit code.
  result.finished = process.waitForFinished(timeoutMs);
  if (!result.finished) {
    process.kill();
    process.waitForFinished(5000);
  }
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = process.readAll();
  return result;
}

bool WineSession::importRegistry(const QString& regText) const {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("values.reg"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(regText.toUtf8());
  // Closed first so that the text is on disk when Wine reads it. The folder is deleted on return,
  // after the import has ended.
  file.close();
  const Result result =
      run(QStringLiteral("wine"), {QStringLiteral("reg"), QStringLiteral("import"), windowsPath(path)});
  return result.finished && result.exitCode == 0;
}

// Expects an absolute path: /tmp/values.reg becomes Z:\tmp\values.reg.
QString WineSession::windowsPath(const QString& linuxPath) {
  return QStringLiteral("Z:") + QString(linuxPath).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

}  // namespace torvane::test

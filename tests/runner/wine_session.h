#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "runner/xvfb_server.h"

namespace torvane::test {

// Runs Windows programs under Wine on a private Xvfb, in the test prefix of the build folder
// (made once, by `preparePrefix`). The session ends the prefix's Wine processes when it goes.
class WineSession {
 public:
  struct Result {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
  };

  WineSession();
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  bool hasDisplay() const { return xvfb_.isRunning(); }
  static QString prefixPath();
  // Makes the prefix unless a complete one is there; false when Wine could not make it.
  bool preparePrefix();
  bool isPrefixReady() const;

  // Runs `program` (a Linux path) with `arguments` and the session's environment plus `extra`.
  Result run(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra = {},
             int timeoutMs = 60000) const;
  // Imports a .reg file's text into the prefix's registry.
  bool importRegistry(const QString& regText) const;

  // A Linux path as Wine's Z: drive sees it.
  static QString windowsPath(const QString& linuxPath);

 private:
  QProcessEnvironment environment_;
  XvfbServer xvfb_;
};

}  // namespace torvane::test

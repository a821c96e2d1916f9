#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace torvane::test {

// Points HOME and the XDG folders at a fresh temporary folder for this process, so that
// no test reads or writes the developer's own files. Called by the test mains before the
// application object exists. Returns the folder.
QString isolateHomeForProcess();

// The process's isolated home (empty before isolateHomeForProcess).
QString testHome();

// A fresh sub-folder of the test home, removed with the object.
class TempDir {
 public:
  TempDir();
  QString path() const;
  QString filePath(const QString& name) const;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace torvane::test

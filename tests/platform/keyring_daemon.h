#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <optional>

namespace torvane::test {

// A gnome-keyring-daemon serving the Secret Service on this process's session bus (a private one:
// see runsInKeyringChild), its keyrings in the test's home. Starts with an unlocked "login"
// keyring, the default collection.
class KeyringDaemon {
 public:
  KeyringDaemon();
  ~KeyringDaemon();
  KeyringDaemon(const KeyringDaemon&) = delete;
  KeyringDaemon& operator=(const KeyringDaemon&) = delete;

  // Whether it owns its bus name.
  bool ready() const { return ready_; }

  // Locks the login keyring; unlocks it again with its password (no prompt).
  bool lock();
  bool unlock();
  // Stops the process (it keeps its bus name and answers nothing), and lets it go on.
  void freeze();
  void thaw();

  // An entry through QtKeychain, as the application stores it: its bytes, or empty when it is
  // absent or cannot be read.
  static std::optional<QByteArray> read(const QString& service, const QString& entry);
  static bool write(const QString& service, const QString& entry, const QByteArray& bytes);

 private:
  QProcess process_;
  bool ready_ = false;
  bool frozen_ = false;
};

}  // namespace torvane::test

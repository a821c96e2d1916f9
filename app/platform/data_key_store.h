#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace QKeychain {
class Job;
}

namespace torvane {

// Starts a QtKeychain `job` and waits for it in a local event loop, at most `timeoutMs`. True when
// it finished (the caller then reads and deletes it); a job still running is left to delete itself
// when it ends (deleting it early would leave its callback dangling).
bool waitForKeychainJob(QKeychain::Job* job, int timeoutMs,
                        QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

struct DataKeySettings {
  // The 0600 file that holds the key when no keyring answers; a key found there moves into a
  // keyring that does.
  QString keyFilePath;
  // False: the key file only, never a keyring (tools and tests that must not reach one).
  bool useKeyring = true;
  // The keyring entry (Secret Service attributes server = service, user = entry).
  QString keyringService = QStringLiteral("Torvane");
  QString keyringEntry = QStringLiteral("data-key");
  // A keyring that stays silent for longer counts as refusing.
  int keyringTimeoutMs = 30000;
};

// Finds, makes and keeps the 32-byte key that stored secrets are encrypted with (Linux).
//
// With a keyring, the key lives in the user's keyring through the Secret Service; a key file is
// made only when no Secret Service is there at all. The rule throughout: no stored value may
// become unreadable. So a key is made only when no older one may exist (the keyring said "no
// such entry" and there is no key file), a key file is removed only once the keyring gives back
// the same key, and a keyring that refuses, is locked or does not answer gets nothing written
// (an existing key file goes on serving meanwhile).
//
// The keyring is asked at most once per process for the key (waiting in a local event loop, user
// input held back), and once more to store a new or moved key; the answer is kept in memory and
// wiped on destruction. A call made on the waiting thread while it waits gets no key. Needs a
// QCoreApplication; any thread with an event loop.
class DataKeyStore {
 public:
  explicit DataKeyStore(DataKeySettings settings);
  ~DataKeyStore();
  DataKeyStore(const DataKeyStore&) = delete;
  DataKeyStore& operator=(const DataKeyStore&) = delete;

  // The key new values are encrypted with, made on first need where that is safe; empty when
  // there is none to be had. The caller wipes the copy.
  std::optional<QByteArray> sealingKey();
  // The keys a stored value may have been encrypted with: the current one, then a different key
  // that only the key file still holds. The caller wipes the copies.
  QList<QByteArray> openingKeys();

 private:
  enum class Store { undecided, keyring, keyFile, refused };

  // Runs `work` alone: other threads wait; a nested call on the same thread skips it.
  template <typename Work>
  void exclusive(Work work);
  void decide();
  void makeKey();
  bool adoptKeyringCopy(const QByteArray& written);

  DataKeySettings settings_;
  std::mutex mutex_;
  std::condition_variable idle_;
  bool busy_ = false;
  Qt::HANDLE busyThread_ = nullptr;

  Store store_ = Store::undecided;
  QByteArray current_;    // empty: none yet
  QByteArray older_;      // a different key kept in the key file, for opening only
  bool mayMake_ = false;  // no older key can exist: a new one may be made
};

}  // namespace torvane

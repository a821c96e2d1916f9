#include "platform/data_key_store.h"

#ifndef _WIN32

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <qt6keychain/keychain.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcKey, "torvane.secret")

constexpr int kKeySize = 32;

void wipe(QByteArray& bytes) {
  if (!bytes.isEmpty()) OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
  bytes.clear();
}

// --- the key file -------------------------------------------------------------------------

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

enum class FileKey { ok, missing, invalid };

FileKey readKeyFile(const QString& filePath, QByteArray* key) {
  const QByteArray path = QFile::encodeName(filePath);
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? FileKey::missing : FileKey::invalid;
  QByteArray bytes(kKeySize + 1, Qt::Uninitialized);
  qsizetype got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (got != kKeySize) {
    wipe(bytes);
    return FileKey::invalid;
  }
  bytes.truncate(kKeySize);
  *key = std::move(bytes);
  return FileKey::ok;
}

// Writes a fresh key into a private temporary file (mode 0600 before any key byte lands) and links
// it into place, so the key file appears whole or not at all; a concurrent creator's key wins.
bool createKeyFile(const QString& filePath) {
  QDir().mkpath(QFileInfo(filePath).absolutePath());
  const QByteArray path = QFile::encodeName(filePath);
  QByteArray key(kKeySize, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) return false;
  static std::atomic<int> serial{0};
  const QByteArray temp =
      path + ".tmp-" + QByteArray::number(::getpid()) + "-" + QByteArray::number(serial.fetch_add(1));
  ::unlink(temp.constData());
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    wipe(key);
    return false;
  }
  bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, key.constData(), static_cast<size_t>(key.size())) &&
            ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  wipe(key);
  if (ok && ::link(temp.constData(), path.constData()) != 0 && errno != EEXIST) {
    // A file system without hard links: a plain rename (last writer wins).
    ok = ::rename(temp.constData(), path.constData()) == 0;
  }
  ::unlink(temp.constData());
  return ok;
}

// --- the keyring --------------------------------------------------------------------------

enum class Keyring { ok, notFound, absent, refused };

// Whether a Secret Service (or KWallet, which QtKeychain also speaks to) is on the session bus or
// can be started by it. QtKeychain's libsecret backend reports "no bus" and "nobody there" as
// OtherError, like a real failure, so that question is asked here. Only a clear "no" counts.
bool keyringServiceOnBus() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusConnectionInterface* daemon = bus.interface();
  if (!daemon) return true;
  const QStringList names{QStringLiteral("org.freedesktop.secrets"), QStringLiteral("org.kde.kwalletd6"),
                          QStringLiteral("org.kde.kwalletd5"), QStringLiteral("org.kde.kwalletd")};
  const QDBusReply<QStringList> activatable = daemon->activatableServiceNames();
  if (!activatable.isValid()) return true;
  for (const QString& name : names) {
    const QDBusReply<bool> owned = daemon->isServiceRegistered(name);
    if (!owned.isValid() || owned.value() || activatable.value().contains(name)) return true;
  }
  return false;
}

Keyring classify(QKeychain::Error error) {
  switch (error) {
    case QKeychain::NoError:
      return Keyring::ok;
    case QKeychain::EntryNotFound:
      return Keyring::notFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
      return Keyring::absent;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
      return Keyring::refused;
    default:
      return keyringServiceOnBus() ? Keyring::refused : Keyring::absent;
  }
}

const char* describe(Keyring answer) {
  switch (answer) {
    case Keyring::ok:
      return "ok";
    case Keyring::notFound:
      return "no such entry";
    case Keyring::absent:
      return "no Secret Service";
    case Keyring::refused:
      return "refused";
  }
  return "?";
}

// Starts `job` and waits for it in a local event loop, at most `timeoutMs`. A job that does not
// finish in time is left to end on its own (deleting it early would leave its callback dangling)
// and counts as refused.
Keyring runJob(QKeychain::Job* job, int timeoutMs, QByteArray* data = nullptr) {
  if (!QCoreApplication::instance()) {
    delete job;
    qCWarning(lcKey) << "the keyring cannot be asked without an application object";
    return Keyring::refused;
  }
  if (!waitForKeychainJob(job, timeoutMs, QEventLoop::ExcludeUserInputEvents)) {
    qCWarning(lcKey) << "the keyring did not answer within" << timeoutMs << "ms";
    return Keyring::refused;
  }
  const QKeychain::Error error = job->error();
  const QString message = job->errorString();
  if (data && error == QKeychain::NoError)
    *data = static_cast<QKeychain::ReadPasswordJob*>(job)->binaryData();
  delete job;  // after this the key bytes in *data are no longer shared with the job
  const Keyring answer = classify(error);
  if (answer == Keyring::refused || (answer == Keyring::absent && error != QKeychain::NoBackendAvailable))
    qCDebug(lcKey).noquote() << "keyring:" << describe(answer) << "-" << message;
  return answer;
}

Keyring readKeyring(const DataKeySettings& settings, QByteArray* key) {
  auto* job = new QKeychain::ReadPasswordJob(settings.keyringService);
  job->setKey(settings.keyringEntry);
  QByteArray bytes;
  const Keyring answer = runJob(job, settings.keyringTimeoutMs, &bytes);
  if (answer == Keyring::ok && bytes.size() != kKeySize) {
    // Something else under our name: left alone, and nothing replaces it.
    qCWarning(lcKey) << "the keyring entry does not hold a key";
    wipe(bytes);
    return Keyring::refused;
  }
  *key = std::move(bytes);
  return answer;
}

Keyring writeKeyring(const DataKeySettings& settings, const QByteArray& key) {
  auto* job = new QKeychain::WritePasswordJob(settings.keyringService);
  job->setKey(settings.keyringEntry);
  job->setBinaryData(key);
  const Keyring answer = runJob(job, settings.keyringTimeoutMs);
  return answer == Keyring::notFound ? Keyring::refused : answer;
}

bool removeKeyFile(const QString& filePath) {
  return ::unlink(QFile::encodeName(filePath).constData()) == 0 || errno == ENOENT;
}

}  // namespace

DataKeyStore::DataKeyStore(DataKeySettings settings) : settings_(std::move(settings)) {}

DataKeyStore::~DataKeyStore() {
  wipe(current_);
  wipe(older_);
}

template <typename Work>
void DataKeyStore::exclusive(Work work) {
  const Qt::HANDLE self = QThread::currentThreadId();
  {
    std::unique_lock lock(mutex_);
    if (busy_ && busyThread_ == self) return;  // asked again from inside the wait
    idle_.wait(lock, [this] { return !busy_; });
    busy_ = true;
    busyThread_ = self;
  }
  const auto done = qScopeGuard([this] {
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
      busyThread_ = nullptr;
    }
    idle_.notify_all();
  });
  work();
}

std::optional<QByteArray> DataKeyStore::sealingKey() {
  std::optional<QByteArray> key;
  exclusive([&] {
    decide();
    if (current_.isEmpty() && mayMake_) makeKey();
    if (!current_.isEmpty()) key = current_;
  });
  if (key) key->detach();  // a copy of its own, which the caller wipes
  return key;
}

QList<QByteArray> DataKeyStore::openingKeys() {
  QList<QByteArray> keys;
  exclusive([&] {
    decide();
    for (const QByteArray* key : {&current_, &older_}) {
      if (key->isEmpty()) continue;
      keys.append(*key);
      keys.last().detach();
    }
  });
  return keys;
}

// Settles once where the key lives. The keyring is asked first; what it answers decides the rest.
void DataKeyStore::decide() {
  if (store_ != Store::undecided) {
    if (store_ == Store::keyFile && current_.isEmpty()) {
      // Without a keyring the file is looked at again: another process may have made it since.
      mayMake_ = readKeyFile(settings_.keyFilePath, &current_) == FileKey::missing;
    }
    return;
  }
  QByteArray fileKey;
  const auto readFile = [&] { return readKeyFile(settings_.keyFilePath, &fileKey); };

  Keyring answer = Keyring::absent;
  QByteArray keyringKey;
  if (settings_.useKeyring) answer = readKeyring(settings_, &keyringKey);

  switch (answer) {
    case Keyring::absent: {
      store_ = Store::keyFile;
      const FileKey file = readFile();
      current_ = std::move(fileKey);
      mayMake_ = file == FileKey::missing;
      if (file == FileKey::invalid) qCWarning(lcKey) << "the key file is unreadable or not a key";
      qCInfo(lcKey).noquote() << (settings_.useKeyring ? "data key: in the key file (no Secret Service)"
                                                       : "data key: in the key file");
      return;
    }
    case Keyring::ok: {
      store_ = Store::keyring;
      current_ = std::move(keyringKey);
      if (readFile() == FileKey::ok) {
        if (fileKey == current_) {
          removeKeyFile(settings_.keyFilePath);  // a move whose last step did not happen
          wipe(fileKey);
        } else {
          // Made while no keyring answered (e.g. a session without one): the file stays, and
          // values sealed with its key stay readable.
          older_ = std::move(fileKey);
          qCWarning(lcKey) << "the key file holds another key; it is kept for reading";
        }
      }
      qCInfo(lcKey).noquote() << "data key: in the desktop keyring";
      return;
    }
    case Keyring::notFound: {
      store_ = Store::keyring;
      const FileKey file = readFile();
      if (file == FileKey::missing) {
        mayMake_ = true;
        qCInfo(lcKey).noquote() << "data key: in the desktop keyring (none there yet)";
        return;
      }
      if (file == FileKey::invalid) {
        // An older key may be in there: no new one.
        qCWarning(lcKey) << "the key file is unreadable or not a key";
        qCInfo(lcKey).noquote() << "data key: none (the key file cannot be read)";
        return;
      }
      // "No such entry" is also what a locked keyring says: the file goes only once the
      // keyring gives the key back.
      const Keyring written = writeKeyring(settings_, fileKey);
      if (written == Keyring::ok && adoptKeyringCopy(fileKey)) {
        if (current_ == fileKey) {
          removeKeyFile(settings_.keyFilePath);
          wipe(fileKey);
        } else {
          older_ = std::move(fileKey);
        }
        qCInfo(lcKey).noquote() << "data key: in the desktop keyring (moved from the key file)";
        return;
      }
      store_ = Store::refused;
      current_ = std::move(fileKey);
      qCInfo(lcKey).noquote() << QStringLiteral("data key: in the key file (the keyring did not take it: %1)")
                                     .arg(QLatin1String(describe(written)));
      return;
    }
    case Keyring::refused: {
      // The keyring may hold the key: nothing is made, nothing is written, the file is kept.
      store_ = Store::refused;
      if (readFile() == FileKey::ok) {
        current_ = std::move(fileKey);
        qCInfo(lcKey).noquote() << "data key: in the key file (the keyring refused)";
      } else {
        qCInfo(lcKey).noquote() << "data key: none (the keyring refused or did not answer)";
      }
      return;
    }
  }
}

// Reads the entry back after a write and takes what the keyring now gives: normally `written`;
// another key if one was there all along (a lookup returns that one from now on).
bool DataKeyStore::adoptKeyringCopy(const QByteArray& written) {
  QByteArray stored;
  if (readKeyring(settings_, &stored) != Keyring::ok) return false;
  if (stored != written) qCWarning(lcKey) << "the keyring gave back another key than the one stored";
  wipe(current_);
  current_ = std::move(stored);
  return true;
}

void DataKeyStore::makeKey() {
  if (store_ == Store::keyFile) {
    if (!createKeyFile(settings_.keyFilePath)) qCWarning(lcKey) << "cannot create the key file";
    const FileKey file = readKeyFile(settings_.keyFilePath, &current_);
    mayMake_ = file == FileKey::missing;
    if (file == FileKey::invalid) qCWarning(lcKey) << "the key file is unreadable or not a key";
    return;
  }
  // The keyring said "no such entry" and no key file exists. One try: a keyring that does not
  // take the new key (e.g. locked after all) gets no second.
  mayMake_ = false;
  QByteArray key(kKeySize, Qt::Uninitialized);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1) return;
  const Keyring written = writeKeyring(settings_, key);
  if (written != Keyring::ok || !adoptKeyringCopy(key)) {
    store_ = Store::refused;
    qCWarning(lcKey).noquote() << "the keyring did not take a new key:" << describe(written);
  }
  wipe(key);
}

bool waitForKeychainJob(QKeychain::Job* job, int timeoutMs, QEventLoop::ProcessEventsFlags flags) {
  job->setAutoDelete(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
    finished = true;
    loop.quit();
  });
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  job->start();
  deadline.start(timeoutMs);
  loop.exec(flags);
  if (!finished) job->setAutoDelete(true);
  return finished;
}

}  // namespace torvane

#endif

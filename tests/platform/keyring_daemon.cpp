/*
 * Runs a real gnome-keyring-daemon for a test and puts it into the states an application may meet:
 * unlocked, locked or not answering. The constructor starts the process, feeds it the password and
 * waits for its bus name, so ready() has to be checked before the rest is used. Locking and
 * unlocking go over the session bus, freezing and thawing use signals, and entries are read and
 * written through QtKeychain. Bus calls and keychain jobs block the caller for a limited time,
 * after which they count as failed.
 */
#include "keyring_daemon.h"

#include <qt6keychain/keychain.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

#include "platform/data_key_store.h"

namespace {

// The Secret Service's secret structure, (oayays).
struct ServiceSecret {
  QDBusObjectPath session;
  QByteArray parameters;
  QByteArray value;
  QString contentType;
};

// The order of the fields is the wire format: object path, two byte arrays, string. It has to
// agree with the reading operator below, and QtDBus needs both before the type can be registered.
QDBusArgument& operator<<(QDBusArgument& out, const ServiceSecret& secret) {
  out.beginStructure();
  out << secret.session << secret.parameters << secret.value << secret.contentType;
  out.endStructure();
  return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, ServiceSecret& secret) {
  in.beginStructure();
  in >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
  in.endStructure();
  return in;
}

}  // namespace

// Stands outside every namespace because the macro specialises a Qt template. It lets a
// ServiceSecret travel in a QVariant, which is how call() takes its arguments.
Q_DECLARE_METATYPE(ServiceSecret)

namespace torvane::test {
namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kLogin = QStringLiteral("/org/freedesktop/secrets/collection/login");
constexpr char kPassword[] = "keyring-test-password";
constexpr int kWaitMs = 60000;

// Blocks until the reply or the timeout. A failure also comes back as a message, of an error type,
// so callers must look at the type before they use the arguments.
QDBusMessage call(const QString& interface, const QString& method, const QVariantList& arguments) {
  QDBusMessage message = QDBusMessage::createMethodCall(kService, kServicePath, interface, method);
  message.setArguments(arguments);
  return QDBusConnection::sessionBus().call(message, QDBus::Block, kWaitMs);
}

// Runs a QtKeychain job, hands it to `done` when it succeeded, and deletes it. A job still running
// after the wait is left to delete itself when it ends.
template <typename Done>
bool run(QKeychain::Job* job, Done done) {
  if (!waitForKeychainJob(job, kWaitMs)) return false;
  const bool ok = job->error() == QKeychain::NoError;
  // The job is deleted right after this, so `done` has to copy out what it wants to keep.
  if (ok) done(job);
  delete job;
  return ok;
}

}  // namespace

KeyringDaemon::KeyringDaemon() {
  process_.setProgram(QStringLiteral("gnome-keyring-daemon"));
  process_.setArguments(
      {QStringLiteral("--foreground"), QStringLiteral("--components=secrets"), QStringLiteral("--unlock")});
  // Killed with this process should it die first (a stopped daemon would otherwise stay).
  process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  process_.setStandardOutputFile(QProcess::nullDevice());
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);

  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusServiceWatcher watcher(kService, bus, QDBusServiceWatcher::WatchForRegistration);
  // The loop ends when the name appears, when the daemon exits or when the deadline passes. It
  // does not tell which, so the bus is asked once more at the end.
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
  QObject::connect(&process_, &QProcess::finished, &loop, &QEventLoop::quit);
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);

  process_.start();
  if (!process_.waitForStarted()) return;
  // The password that creates (or opens) the login keyring, read up to the end of input.
  process_.write(kPassword);
  process_.waitForBytesWritten();
  process_.closeWriteChannel();
  deadline.start(kWaitMs);
  // The name may be taken already, and its signal gone by; waiting for it then would last until
  // the deadline.
  if (!bus.interface()->isServiceRegistered(kService).value()) loop.exec();
  ready_ = bus.interface()->isServiceRegistered(kService).value();
}

KeyringDaemon::~KeyringDaemon() {
  if (process_.state() == QProcess::NotRunning) return;
  // A stopped process does not act on SIGTERM until it is continued, so without this a frozen
  // daemon would use up the whole wait and then be killed.
  thaw();
  process_.terminate();
  if (!process_.waitForFinished(kWaitMs)) {
    process_.kill();
    process_.waitForFinished();
  }
}

// True means that the service answered without an error. A frozen daemon cannot answer, so the
// call then waits out its 60 seconds and gives false.
bool KeyringDaemon::lock() {
  const QDBusMessage reply = call(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
                                  {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kLogin)})});
  return reply.type() == QDBusMessage::ReplyMessage;
}

bool KeyringDaemon::unlock() {
  // gnome-keyring's own call for unlocking with the password, without a prompt; the secret goes
  // through a "plain" session opened on this connection.
  qDBusRegisterMetaType<ServiceSecret>();
  const QDBusMessage opened =
      call(QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"),
           {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
  // OpenSession answers with two values, the algorithm's output and the session's path. Only the
  // path, at index 1, is needed.
  if (opened.type() != QDBusMessage::ReplyMessage || opened.arguments().size() != 2) return false;
  ServiceSecret secret;
  secret.session = qvariant_cast<QDBusObjectPath>(opened.arguments().at(1));
  // A plain session carries the secret unencrypted, so `parameters` is left empty.
  secret.value = QByteArray(kPassword);
  secret.contentType = QStringLiteral("text/plain");
  const QDBusMessage reply =
      call(QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
           QStringLiteral("UnlockWithMasterPassword"),
           {QVariant::fromValue(QDBusObjectPath(kLogin)), QVariant::fromValue(secret)});
  return reply.type() == QDBusMessage::ReplyMessage;
}

void KeyringDaemon::freeze() {
  // The state check matters beyond saving a call: processId() is 0 when nothing runs, and kill()
  // with 0 would stop the test's own process group.
  if (process_.state() != QProcess::Running || frozen_) return;
  ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
  frozen_ = true;
}

void KeyringDaemon::thaw() {
  if (!frozen_) return;
  ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
  frozen_ = false;
}

std::optional<QByteArray> KeyringDaemon::read(const QString& service, const QString& entry) {
  auto* job = new QKeychain::ReadPasswordJob(service);
  job->setKey(entry);
  std::optional<QByteArray> bytes;
  // The lambda writes to a local by reference. That works because run() calls it before returning
  // or not at all, so a job that outlasts the wait never touches `bytes`.
  run(job,
      [&](QKeychain::Job* done) { bytes = static_cast<QKeychain::ReadPasswordJob*>(done)->binaryData(); });
  return bytes;
}

bool KeyringDaemon::write(const QString& service, const QString& entry, const QByteArray& bytes) {
  auto* job = new QKeychain::WritePasswordJob(service);
  job->setKey(entry);
  job->setBinaryData(bytes);
  return run(job, [](QKeychain::Job*) {});
}

}  // namespace torvane::test

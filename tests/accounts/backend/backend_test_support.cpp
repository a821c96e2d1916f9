/*
 * Gives the backend tests scoped environment changes, ciphertext from a separate openssl process,
 * and services built on a fixture's own preferences and clock.
 */
#include "backend_test_support.h"

#include <QProcess>
#include <stdexcept>

namespace torvane::test {

ScopedEnv::ScopedEnv(const char* name, const QString& value) : name_(name) {
  // Read before the change below. An empty previous_ means the variable was unset, which differs
  // from a variable set to empty text.
  if (qEnvironmentVariableIsSet(name)) previous_ = qgetenv(name);
  if (value.isEmpty())
    qunsetenv(name);
  else
    qputenv(name, value.toUtf8());
}

ScopedEnv::~ScopedEnv() {
  if (previous_)
    qputenv(name_.constData(), *previous_);
  else
    qunsetenv(name_.constData());
}

QString loopbackOrigin(int port) {
  return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

QString opensslEncrypt(const QByteArray& plain, const QByteArray& key32, const QByteArray& iv16) {
  QProcess openssl;
  // Both options take hex, so the 32-byte key becomes 64 digits and the 16-byte IV 32.
  openssl.start(QStringLiteral("openssl"), {QStringLiteral("enc"), QStringLiteral("-aes-256-cbc"),
                                            QStringLiteral("-K"), QString::fromLatin1(key32.toHex()),
                                            QStringLiteral("-iv"), QString::fromLatin1(iv16.toHex())});
  if (!openssl.waitForStarted(10000)) throw std::runtime_error("openssl did not start");
  openssl.write(plain);
  // openssl reads to the end of its input; left open, the channel would keep it waiting until the
  // timeout.
  openssl.closeWriteChannel();
  if (!openssl.waitForFinished(10000) || openssl.exitCode() != 0)
    throw std::runtime_error("openssl enc failed");
  const QByteArray bytes = iv16 + openssl.readAllStandardOutput();
  return QString::fromLatin1(bytes.toBase64());
}

QByteArray providerAesKey(const QString& keyText) {
  // The cut counts bytes, so it may split a multi-byte character. It also keeps the fill length
  // from going negative: 5 bytes get 27 zeros.
  QByteArray key = keyText.toUtf8().left(32);
  key.append(QByteArray(32 - key.size(), '\0'));
  return key;
}

std::unique_ptr<BackendDomainService> BackendFixture::makeService(const QStringList& origins,
                                                                  BackendDomainService::Options options) {
  // A default state set by the caller wins, and origins is then ignored.
  if (!options.defaultState) {
    BackendDomainState state;
    state.domains = origins;
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    state.active = origins.value(0);
    options.defaultState = state;
  }
  return std::make_unique<BackendDomainService>(std::move(options), preferences, clock);
}

QString BackendFixture::storedStateText() const {
  return preferences.getString(QString::fromLatin1(BackendDomainService::kStateKey)).value_or(QString());
}

}  // namespace torvane::test

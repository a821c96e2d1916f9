#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QEventLoop>
#include <QString>
#include <memory>
#include <optional>

#include "accounts/backend/backend_domain_service.h"
#include "platform/preferences_store.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/refused_port.h"
#include "support/temp_home.h"

namespace torvane::test {

// The backend tests' name for the shared waitForTask.
template <typename T>
T awaitTask(QCoro::Task<T> task) {
  return waitForTask(std::move(task));
}

// Sets an environment variable for the scope and restores the previous value.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QString& value);  // empty value: unset
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  QByteArray name_;
  std::optional<QByteArray> previous_;
};

// "http://127.0.0.1:<port>" (with refusedPort(): an origin that refuses connections).
QString loopbackOrigin(int port);

// Base64(iv ‖ ciphertext) made by the `openssl enc -aes-256-cbc` command line from raw key and
// IV bytes (PKCS#7 padding is openssl's default).
QString opensslEncrypt(const QByteArray& plain, const QByteArray& key32, const QByteArray& iv16);
// The AES key the provider rule gives for a key text: its UTF-8 bytes cut or zero-filled to 32.
QByteArray providerAesKey(const QString& keyText);

// A preferences file and a fake clock (not installed) for one service.
struct BackendFixture {
  TempDir dir;
  PreferencesStore preferences{dir.filePath(QStringLiteral("preferences.sqlite"))};
  FakeClock clock{1735689600000LL, /*install=*/false};

  // A service whose default state lists `origins` (the first one active).
  std::unique_ptr<BackendDomainService> makeService(const QStringList& origins,
                                                    BackendDomainService::Options options = {});
  QString storedStateText() const;
};

}  // namespace torvane::test

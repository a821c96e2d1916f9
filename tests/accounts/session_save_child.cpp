// Saves two sign-in sessions in turn, for ever, into the preferences file given as argument;
// prints "ready" after the first save. The session crash test kills it mid-way.
#include <QCoreApplication>
#include <QCoroTask>
#include <cstdio>

#include <QFileInfo>

#include "accounts/account_store.h"
#include "accounts/server_address.h"
#include "accounts/test_account_services.h"
#include "platform/preferences_store.h"

using namespace torvane;

namespace {

// Everything that tells the sessions apart follows from the one flag: user, password, server and
// the player API address made from that server. A reader can therefore tell from any one of them
// which save it came from.
AccountLoginResult sessionFor(bool first) {
  const QString user = first ? QStringLiteral("alice") : QStringLiteral("bob");
  const QString server = first ? QStringLiteral("http://a.example") : QStringLiteral("http://b.example:8080");
  AccountRecord account;
  account.name = user;
  account.userName = user;
  account.password = QStringLiteral("pw-") + user;
  account.dnsUrl = server;
  account.providerCode = server;
  account.selected = true;
  UserInfoResponse info;
  info.userInfo.username = user;
  info.userInfo.auth = QStringLiteral("1");
  return AccountLoginResult::succeeded(server, playerApiUrl(server), account, info);
}

// The store is taken by value, so the coroutine frame owns it after the temporary in main is gone.
QCoro::Task<> saveForever(AccountStore store) {
  for (long i = 0;; ++i) {
    try {
      QCoro::Task<> saving = store.saveLoginResult(sessionFor(i % 2 == 0));
      co_await saving;
    } catch (const std::exception&) {
      // A failed save is reported and the loop goes on; it still counts as a pass.
      std::fputs("save failed\n", stderr);
    }
    // Pass 0 is alice and pass 1 is bob, so both sessions have had their turn before the parent
    // may kill.
    if (i == 1) {
      std::puts("ready");
      // Standard output is buffered when it goes to a pipe; without the flush the parent would
      // wait in vain for the word.
      std::fflush(stdout);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("torvane"));
  if (argc < 2) return 2;
  const QString path = QString::fromLocal8Bit(argv[1]);
  // The kit must outlive the saving, which uses its services through pointers; it lives in main
  // until the event loop ends.
  test::TestAccountServices kit(QFileInfo(path).absolutePath());
  auto task = saveForever(AccountStore(kit.services()));
  return app.exec();
}

/*
 * Runs the Qt event loop by hand for tests and builds a metadata client wired to a fake service, a
 * settable clock and a key provider that counts its lookups. The client's key callback captures
 * the fixture's address, so the destructor releases held answers first and then waits for the
 * client to go idle while the members are still alive.
 */
#include "titles_test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "titles/metadata_cache_store.h"

namespace torvane::test {
namespace {

QCoro::Task<std::optional<QString>> provideKey(MetadataFixture* fixture) {
  ++fixture->keyLookups;
  std::optional<QString> key = fixture->key;  // QCoro moves from a member it is handed
  co_return key;
}

}  // namespace

bool spinUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  QEventLoop loop;
  QTimer poll;
  QTimer deadline;
  deadline.setSingleShot(true);
  bool timedOut = false;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (condition()) loop.quit();
  });
  QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    loop.quit();
  });
  if (condition()) return true;
  poll.start(2);
  deadline.start(timeout);
  loop.exec();
  // The deadline may fire between two polls, so the condition is asked once more before the wait
  // counts as failed.
  return !timedOut || condition();
}

void drainEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

std::unique_ptr<MetadataClient> MetadataFixture::makeClient() {
  return std::make_unique<MetadataClient>(
      MetadataClient::Settings{service.origin(), QStringLiteral("https://images.test")},
      [this] { return provideKey(this); }, clock, std::make_unique<MetadataCacheStore>(cachePath()));
}

MetadataFixture::~MetadataFixture() {
  // Must precede settle(), which would otherwise wait for answers that are still held.
  service.release(-1);
  try {
    settle();
  } catch (...) {
  }
}

void MetadataFixture::settle() {
  waitForTask(client->whenIdle());
}

Json parseTestJson(const char* text) {
  return *parseJson(QByteArray(text));
}

}  // namespace torvane::test

#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "fake_metadata_service.h"
#include "platform/json.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/temp_home.h"
#include "titles/metadata_client.h"

namespace torvane::test {

// Runs the event loop until `condition` holds (false after `timeout`).
bool spinUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Runs the event loop until the tasks and events queued so far have run.
void drainEvents();

// A client of the fake service with an injected clock and key provider, its cache in a temporary
// file.
struct MetadataFixture {
  // Lets held answers go and waits for the client's jobs, so none outlives the fixture.
  ~MetadataFixture();

  TempDir dir;
  FakeClock clock{1000000, /*install=*/false};
  FakeMetadataService service;
  std::optional<QString> key = QString::fromLatin1(FakeMetadataService::kKey);
  int keyLookups = 0;
  std::unique_ptr<MetadataClient> client = makeClient();

  QString cachePath() const { return dir.filePath(QStringLiteral("metadata_cache.sqlite")); }
  std::unique_ptr<MetadataClient> makeClient();
  // Lets the client's background work end (fetches, key lookups, cache writes).
  void settle();

  template <typename T>
  T run(QCoro::Task<T> task) {
    return waitForTask(std::move(task));
  }
};

Json parseTestJson(const char* text);

}  // namespace torvane::test

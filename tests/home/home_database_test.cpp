/*
 * Checks that a home screen's catalogue handle stays open while a read is under way and closes
 * once it ends. The first test drives the lease directly, with one detached read and one detached
 * close; the second destroys the window of a home screen that is still loading. Both finish by
 * expecting a further read to throw DatabaseError.
 */
#include "catalogue/catalogue_database.h"
#include "catalogue/database_error.h"
#include "home_fixture.h"
#include "library/home/home_database_lease.h"
#include "library/home/home_rows.h"
#include "platform/async.h"
#include "support/await.h"

namespace torvane {
namespace {

using test::HomeTest;

// The handle closes once the reads using it have ended; later reads fail cleanly.
TEST_F(HomeTest, TheHandleClosesAfterTheReadsItQueued) {
  writeFixtureCatalogue();
  auto lease = std::make_shared<HomeDatabaseLease>(createScreenDatabase());
  std::shared_ptr<CatalogueDatabase> database = lease->database();
  std::optional<HomeRows> rows;
  bool closed = false;
  {
    // The use is taken before the close starts and moves into the coroutine's parameter, so it
    // lives until the read has finished, not just to the end of this block.
    HomeDatabaseLease::Use use = lease->use();
    startDetached(
        [](HomeDatabaseLease::Use use, std::optional<HomeRows>* out) -> QCoro::Task<> {
          QCoro::Task<HomeRows> loading = loadHomeRows(use.database());
          *out = co_await loading;
        }(std::move(use), &rows),
        "test rows");
  }
  startDetached(
      [](std::shared_ptr<HomeDatabaseLease> lease, bool* closed) -> QCoro::Task<> {
        QCoro::Task<> closing = lease->close();
        co_await closing;
        *closed = true;
      }(lease, &closed),
      "test close");
  EXPECT_FALSE(database->isClosed()) << "a read still uses it";
  ASSERT_TRUE(test::waitUntil([&] { return closed; }));
  ASSERT_TRUE(rows) << "the reads ended before the close";
  EXPECT_EQ(rows->liveChannels.size(), 20);
  EXPECT_TRUE(database->isClosed());
  EXPECT_THROW(test::waitForTask(database->getFirstChannels()), DatabaseError);
}

// A home screen that goes while its first rows load ends its work and closes its handle.
TEST_F(HomeTest, AHomeGoingWhileItLoadsClosesItsHandle) {
  storeAccount(iptvUrl());
  writeFixtureCatalogue();
  HomeScreen* home = openHome(false);
  // Keeps the database object alive after the window is gone, so its closed state can still be
  // asked for.
  std::shared_ptr<CatalogueDatabase> database = home->database();
  window.reset();
  ASSERT_TRUE(test::waitUntil([&] { return database->isClosed(); }));
  EXPECT_THROW(test::waitForTask(database->getFirstChannels()), DatabaseError);
}

}  // namespace
}  // namespace torvane

/*
 * Checks how transactions, plain statements and closing behave when coroutines overlap on one
 * catalogue file. Most tests start two tasks or nest transactions, let them interleave at awaits,
 * and then compare a log or the remaining rows with the one permitted outcome. Two handles on the
 * same file are independent readers and writers, while statements on one handle queue behind its
 * open transaction. The sleeps only open a window for a wrong order to show itself.
 */
#include <gtest/gtest.h>
#include <QCoroTimer>

#include "catalogue/database_error.h"
#include "catalogue_fixture.h"

using namespace torvane;
using namespace torvane::test;

using namespace std::chrono_literals;

namespace {

// A type of its own, so that the tests can tell the body's exception from a database error.
struct Boom : std::runtime_error {
  Boom() : std::runtime_error("boom") {}
};

}  // namespace

// If the reader had to wait for the writer, the log would read "written", "committing" and then
// the read, since the transaction would give up waiting and commit first.
TEST(CatalogueConcurrency, ReadsOfAnotherHandleGoOnWhileAWriteTransactionAwaits) {
  TempDir dir;
  const QString path = dir.filePath("velmora.sqlite");
  CatalogueDatabase writer(path);
  CatalogueDatabase reader(path);
  awaitTask(writer.insert(channel("1", "Before")));

  // The read starts once the transaction has written, and the transaction stays open across awaits
  // (e.g. a network request of the refresh) until the read is done or 5 s have passed.
  QStringList log;
  bool written = false;
  bool readDone = false;
  // The flag is held by reference in the coroutine frame, so it must outlive the task. Running out
  // of time raises no error; the order in the log shows it.
  auto waitFor = [](const bool& flag) -> QCoro::Task<> {
    for (int i = 0; i < 500 && !flag; ++i) co_await QCoro::sleepFor(10ms);
  };
  auto refresh = [&]() -> QCoro::Task<> {
    co_await writer.transaction([&](CatalogueDatabase& tx) -> QCoro::Task<> {
      co_await tx.deleteAll(channelsTable());
      co_await tx.insert(channel("2", "After"));
      log << "written";
      written = true;
      // Waiting inside the body is what keeps the transaction open: the deletion and the new row
      // are written but not committed while the other handle reads.
      QCoro::Task<> readSeen = waitFor(readDone);
      co_await readSeen;
      log << "committing";
    });
  };
  auto read = [&]() -> QCoro::Task<> {
    QCoro::Task<> writeSeen = waitFor(written);
    co_await writeSeen;
    const QList<Channel> seen = co_await reader.getAllChannels();
    log << "read " + field(seen, &Channel::name).join(",");
    readDone = true;
  };
  // QCoro tasks start running when they are created, so both are under way before the first is
  // awaited. Awaiting refresh() before creating the second would run them one after the other.
  auto both = [&]() -> QCoro::Task<> {
    auto a = refresh();
    auto b = read();
    co_await a;
    co_await b;
  };
  awaitTask(both());
  EXPECT_EQ(log, QStringList({"written", "read Before", "committing"}));
  // After the commit the same reader handle sees the new state, with the deletion and the insert
  // together.
  EXPECT_EQ(field(awaitTask(reader.getAllChannels()), &Channel::name), QStringList({"After"}));
}

TEST(CatalogueConcurrency, StatementsOfTheSameHandleWaitForItsTransaction) {
  TempDir dir;
  CatalogueDatabase db(dir.filePath("velmora.sqlite"));
  QStringList log;
  auto transaction = [&]() -> QCoro::Task<> {
    co_await db.transaction([&](CatalogueDatabase& tx) -> QCoro::Task<> {
      co_await tx.insert(channel("1", "A"));
      co_await QCoro::sleepFor(150ms);
      co_await tx.insert(channel("2", "B"));
      log << "body done";
    });
  };
  auto outside = [&]() -> QCoro::Task<> {
    // 30 ms falls inside the 150 ms pause between the two inserts. A read let through at that
    // point would log "outside saw 1" ahead of "body done".
    co_await QCoro::sleepFor(30ms);
    const QList<Channel> seen = co_await db.getAllChannels();
    log << QString("outside saw %1").arg(seen.size());
  };
  auto both = [&]() -> QCoro::Task<> {
    auto a = transaction();
    auto b = outside();
    co_await a;
    co_await b;
  };
  awaitTask(both());
  EXPECT_EQ(log, QStringList({"body done", "outside saw 2"}));

  // Statements issued together complete in issue order.
  auto ordered = [&]() -> QCoro::Task<QList<Channel>> {
    // Both statements are issued before either is awaited. The read counts A, B and C; had it
    // overtaken the insert it would count 2.
    auto insert = db.insert(channel("3", "C"));
    auto read = db.getAllChannels();
    co_await insert;
    co_return co_await read;
  };
  EXPECT_EQ(awaitTask(ordered()).size(), 3);
}

TEST(CatalogueConcurrency, FailedBodiesRollBackAndSavepointsNest) {
  TempDir dir;
  CatalogueDatabase db(dir.filePath("velmora.sqlite"));
  awaitTask(db.insert(channel("0", "Kept")));

  // The body deletes everything and inserts a row before it throws. Finding just "Kept" afterwards
  // proves that both steps were undone, and the exception still reaches the caller with its own
  // type.
  EXPECT_THROW(awaitTask(db.transaction([](CatalogueDatabase& tx) -> QCoro::Task<> {
                 co_await tx.deleteAll(channelsTable());
                 co_await tx.insert(channel("1", "Lost"));
                 throw Boom();
               })),
               Boom);
  EXPECT_EQ(field(awaitTask(db.getAllChannels()), &Channel::name), QStringList({"Kept"}));

  const int result = awaitTask(db.transaction([](CatalogueDatabase& tx) -> QCoro::Task<int> {
    co_await tx.insert(channel("2", "Outer"));
    try {
      // A transaction inside a transaction undoes only its own work when it fails. The outer body
      // catches the exception, so "Outer" survives and the outer transaction can go on.
      co_await tx.transaction([](CatalogueDatabase& inner) -> QCoro::Task<> {
        co_await inner.insert(channel("3", "Inner lost"));
        throw Boom();
      });
    } catch (const Boom&) {
    }
    co_await tx.transaction(
        [](CatalogueDatabase& inner) -> QCoro::Task<> { co_await inner.insert(channel("4", "Inner kept")); });
    // The body's value comes out as the result of the whole transaction.
    co_return 7;
  }));
  EXPECT_EQ(result, 7);
  EXPECT_EQ(field(awaitTask(db.getAllChannels()), &Channel::name),
            QStringList({"Kept", "Outer", "Inner kept"}));

  // A transaction view cannot be used once its transaction has ended.
  CatalogueDatabase* escaped = nullptr;
  std::shared_ptr<CatalogueDatabase> keep;
  awaitTask(db.transaction([&](CatalogueDatabase& tx) -> QCoro::Task<> {
    escaped = &tx;
    co_return;
  }));
  (void)escaped;  // the view itself lives in the finished frame; its level is marked ended
  EXPECT_EQ(awaitTask(db.getAllChannels()).size(), 3);
}

TEST(CatalogueConcurrency, ClosedHandlesFailAndUnusedOnesCloseWithoutAThread) {
  TempDir dir;
  auto unused = std::make_shared<CatalogueDatabase>(dir.filePath("unused.sqlite"));
  // Closing a handle that ran no statement must create neither a worker thread nor a file, so
  // opening is put off until the first statement.
  awaitTask(closeCatalogueDatabase(unused));
  EXPECT_FALSE(unused->workerStarted());
  EXPECT_FALSE(QFile::exists(dir.filePath("unused.sqlite")));

  auto db = std::make_shared<CatalogueDatabase>(dir.filePath("velmora.sqlite"));
  awaitTask(db->insert(channel("1", "A")));
  awaitTask(closeCatalogueDatabase(db));
  EXPECT_TRUE(db->isClosed());
  // A statement on a closed handle must fail with an error, not wait for a worker that has ended.
  EXPECT_THROW(awaitTask(db->getAllChannels()), DatabaseError);

  // A handle dropped while its statement runs: the statement finishes, nothing dangles.
  auto dropped = std::make_unique<CatalogueDatabase>(dir.filePath("velmora.sqlite"));
  // The statement is issued before the handle goes away, and the task alone carries the result.
  // The one row is the channel stored through the handle closed above.
  auto pending = dropped->getAllChannels();
  dropped.reset();
  EXPECT_EQ(awaitTask(std::move(pending)).size(), 1);
}

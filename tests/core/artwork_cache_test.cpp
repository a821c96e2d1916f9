/*
 * These tests run ArtworkCache against a local HTTP server, a temporary folder and a fake clock.
 * They judge it from outside: by the bytes a fetch returns, the requests the server counted, the
 * number of objects held and the files left on disk. The files folder and index.json carry state
 * from one cache to the next, so a test restarts the cache by building a second one from the same
 * settings, or writes the index by hand before building one. Time moves only when a test advances
 * the clock, which makes age and order of use exact.
 */
#include <gtest/gtest.h>
#include <QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <stdexcept>

#include "core/artwork_cache.h"
#include "support/await.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

class ArtworkCacheTest : public ::testing::Test {
 protected:
  ArtworkCacheTest() {
    // The body echoes the path alone, without the query, so an address with "?username=..." still
    // answers "image-bytes:/img/a.png".
    server.get("^/img/.*", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("image-bytes:" + req.path, "image/png");
    });
    // This path lies outside /img/, so the pattern above does not answer it.
    server.get("/missing.png", test::HttpTestServer::status(404, "nope"));
  }

  // Every call names the same folder and index, so two caches in one test share what is on disk.
  // The default limit is far above what the tests store; only the eviction test lowers it.
  ArtworkCacheSettings settings(int maxObjects = 1000) const {
    ArtworkCacheSettings s;
    s.fileFolder = dir.filePath("files");
    s.indexPath = dir.filePath("index.json");
    s.maxObjects = maxObjects;
    return s;
  }

  std::optional<QByteArray> fetch(ArtworkCache& cache, const QString& path) {
    return QCoro::waitFor(cache.fetch(server.url(path)));
  }

  QByteArray indexText() const {
    QFile index(dir.filePath("index.json"));
    return index.open(QIODevice::ReadOnly) ? index.readAll() : QByteArray();
  }

  test::FakeClock clock;
  test::TempDir dir;
  test::HttpTestServer server;
};

TEST_F(ArtworkCacheTest, SecondLoadComesFromDiskWithoutARequest) {
  {
    // The inner scope ends this cache before the next one reads the index. No flushIndex call is
    // made, so the entry has to be on disk by the time the cache is gone.
    ArtworkCache cache(settings());
    EXPECT_EQ(fetch(cache, "/img/a.png"), QByteArray("image-bytes:/img/a.png"));
    EXPECT_EQ(server.requestCount(), 1u);
  }
  // A new cache over the same folder and index: nothing in memory, everything on disk.
  ArtworkCache cache(settings());
  EXPECT_EQ(cache.objectCount(), 1);
  EXPECT_EQ(fetch(cache, "/img/a.png"), QByteArray("image-bytes:/img/a.png"));
  EXPECT_EQ(server.requestCount(), 1u);
  // The file is named by the address's hash, not by the address.
  const QStringList files = QDir(dir.filePath("files")).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  // A SHA-256 digest is 32 bytes, written as 64 hex digits.
  EXPECT_EQ(files.first().size(), 64);
}

TEST_F(ArtworkCacheTest, OneRequestForConcurrentLoadsOfOneAddress) {
  // The delay keeps the first request in flight while the second fetch starts; with an instant
  // answer the second could simply be served from disk.
  server.get("/img/slow.png", server.delayed(std::chrono::milliseconds(200),
                                             test::HttpTestServer::text("slow", 200, "image/png")));
  ArtworkCache cache(settings());
  auto first = cache.fetch(server.url("/img/slow.png"));
  auto second = cache.fetch(server.url("/img/slow.png"));
  EXPECT_EQ(QCoro::waitFor(std::move(first)), QByteArray("slow"));
  EXPECT_EQ(QCoro::waitFor(std::move(second)), QByteArray("slow"));
  EXPECT_EQ(server.requestsTo("/img/slow.png").size(), 1u);
}

TEST_F(ArtworkCacheTest, ObjectLimitEvictsTheLeastRecentlyUsed) {
  // With a limit of 2 and times counted from the start, address 1 is used at 0 and again at 2000
  // ms, address 2 at 1000 ms. When 3 arrives at 3000 ms, 2 has the oldest use and goes, although 1
  // was downloaded earlier.
  ArtworkCache cache(settings(2));
  fetch(cache, "/img/1.png");
  clock.advanceMs(1000);
  fetch(cache, "/img/2.png");
  clock.advanceMs(1000);
  fetch(cache, "/img/1.png");  // from disk; now 2 is the oldest in use
  clock.advanceMs(1000);
  fetch(cache, "/img/3.png");
  EXPECT_EQ(cache.objectCount(), 2);
  EXPECT_EQ(QDir(dir.filePath("files")).entryList(QDir::Files).size(), 2);
  // From here the log counts only what follows. Addresses 1 and 3 are checked before 2, because
  // fetching 2 again exceeds the limit and pushes one of them out.
  server.clearLog();
  fetch(cache, "/img/1.png");
  fetch(cache, "/img/3.png");
  EXPECT_EQ(server.requestCount(), 0u);
  fetch(cache, "/img/2.png");
  EXPECT_EQ(server.requestsTo("/img/2.png").size(), 1u);
}

TEST_F(ArtworkCacheTest, StaleCopiesAreFetchedAgain) {
  ArtworkCache cache(settings());
  fetch(cache, "/img/a.png");
  // The LL suffix matters: 29 days are 2,505,600,000 ms, more than a 32-bit int holds. The fetch
  // after this step uses the copy but must not renew its age, or the copy would count as only 2
  // days old at the last check.
  clock.advanceMs(29LL * 24 * 3600 * 1000);
  fetch(cache, "/img/a.png");
  EXPECT_EQ(server.requestCount(), 1u);
  clock.advanceMs(2LL * 24 * 3600 * 1000);  // 31 days after the download
  fetch(cache, "/img/a.png");
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ArtworkCacheTest, IndexTimesThatAreNoTimesCountAsStale) {
  const QUrl url = server.url("/img/a.png");
  // This has to match the cache's own naming, the hash of the fully encoded address. Under another
  // name the file would belong to no known address and the kept cases would fail.
  const QString name = QString::fromLatin1(
      QCryptographicHash::hash(url.toString(QUrl::FullyEncoded).toUtf8(), QCryptographicHash::Sha256)
          .toHex());
  const QString now = QString::number(clock.nowMs());
  // The fetched text is pasted into the JSON as it stands, so a case can be a number, a quoted
  // string or null. Quoted digits still count as a time, while a time just one hour ahead is
  // already refused.
  const struct {
    QString fetched;
    bool kept;
  } cases[] = {
      {now, true},
      {'"' + now + '"', true},
      {QString::number(clock.nowMs() - 31LL * 24 * 3600 * 1000), false},
      {"-9223372036854775808", false},  // now minus this overflows
      {"9223372036854775807", false},   // from the future: never stale by age
      {QString::number(clock.nowMs() + 3600 * 1000), false},
      {"1e300", false},
      {"-1", false},
      {"\"soon\"", false},
      {"null", false},
  };
  // Each round writes the file and the index anew, since a refused entry takes its file with it.
  // The cache is built last because it reads both when it starts.
  for (const auto& c : cases) {
    QDir().mkpath(dir.filePath("files"));
    QFile file(dir.filePath("files/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old bytes");
    file.close();
    QFile index(dir.filePath("index.json"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Only the fetched time varies: touched is always now, and length 9 is the true size of "old
    // bytes", so neither can be the reason an entry is dropped.
    index.write(QStringLiteral(R"([{"file":"%1","fetched":%2,"touched":%3,"length":9}])")
                    .arg(name, c.fetched, now)
                    .toUtf8());
    index.close();
    ArtworkCache cache(settings());
    EXPECT_EQ(cache.readCached(url).has_value(), c.kept) << c.fetched.toStdString();
    EXPECT_EQ(QFile::exists(dir.filePath("files/" + name)), c.kept) << c.fetched.toStdString();
  }
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ArtworkCacheTest, OnlyHttpAddressesAreFetchedAndFailuresStoreNothing) {
  // The file exists and is readable, so an empty result for its file: address comes from the
  // scheme and not from a missing file.
  QFile local(dir.filePath("secret.txt"));
  ASSERT_TRUE(local.open(QIODevice::WriteOnly));
  local.write("local file");
  local.close();

  ArtworkCache cache(settings());
  for (const QString& address :
       {QUrl::fromLocalFile(local.fileName()).toString(), QStringLiteral("ftp://127.0.0.1/a.png"),
        QStringLiteral("data:image/png;base64,AAAA"), QStringLiteral("/img/relative.png"),
        QStringLiteral("http://"), QString()}) {
    SCOPED_TRACE(address.toStdString());
    EXPECT_FALSE(QCoro::waitFor(cache.fetch(QUrl(address))).has_value());
  }
  EXPECT_FALSE(fetch(cache, "/missing.png").has_value());
  EXPECT_EQ(cache.objectCount(), 0);
  EXPECT_EQ(server.requestCount(), 1u);  // only the 404

  // A refused connection is a failure too.
  const QUrl closed(QStringLiteral("http://127.0.0.1:1/img/x.png"));
  EXPECT_FALSE(QCoro::waitFor(cache.fetch(closed)).has_value());
  EXPECT_EQ(cache.objectCount(), 0);
}

TEST_F(ArtworkCacheTest, MalformedIndexStartsEmptyAndDropsUnknownFiles) {
  {
    ArtworkCache cache(settings());
    fetch(cache, "/img/a.png");
  }
  QFile index(dir.filePath("index.json"));
  // The first cache is already gone, so it cannot write its own index over this broken text.
  ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
  index.write("{not json");
  index.close();

  ArtworkCache cache(settings());
  EXPECT_EQ(cache.objectCount(), 0);
  EXPECT_TRUE(QDir(dir.filePath("files")).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(fetch(cache, "/img/a.png"), QByteArray("image-bytes:/img/a.png"));
  // One request came from the first cache and one from the second: the copy on disk was not reused
  // once its entry was lost.
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ArtworkCacheTest, IndexEntriesCannotPointOutsideTheFolder) {
  QFile index(dir.filePath("index.json"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write(
      R"([{"url":"http://127.0.0.1/x.png","file":"../secret.txt","fetched":1735689600000,"touched":1735689600000,"length":1}])");
  index.close();
  ArtworkCache cache(settings());
  // Counted straight after construction, so the entry has to be turned down while the index loads,
  // not at its first use.
  EXPECT_EQ(cache.objectCount(), 0);
}

TEST_F(ArtworkCacheTest, IndexHoldsNoAddresses) {
  const QString path = "/img/a.png?username=bob&password=hunter2-dummy";
  {
    ArtworkCache cache(settings());
    ASSERT_TRUE(fetch(cache, path));
    // Writes the index now, so that its text can be read while the cache is still alive.
    cache.flushIndex();
    const QByteArray index = indexText();
    EXPECT_EQ(cache.objectCount(), 1);
    for (const char* part : {"http", "127.0.0.1", "hunter2", "img/a.png"}) {
      EXPECT_FALSE(index.contains(part)) << part << " in " << index.toStdString();
    }
  }
  ArtworkCache cache(settings());
  EXPECT_EQ(fetch(cache, path), QByteArray("image-bytes:/img/a.png"));
  EXPECT_EQ(server.requestCount(), 1u) << "found by the address's hash";
}

TEST_F(ArtworkCacheTest, OldIndexIsRekeyedAndLosesItsAddresses) {
  // The old form: each entry kept its address; files were already named by its hash.
  const QString kept = server.url("/img/kept.png?token=hunter2-dummy").toString(QUrl::FullyEncoded);
  const QString keptName =
      QString::fromLatin1(QCryptographicHash::hash(kept.toUtf8(), QCryptographicHash::Sha256).toHex());
  // It has the length and the digits of a real hash, so only a comparison with the hash of the
  // entry's address can tell it apart.
  const QString forged = QString(64, u'a');  // a name that is not the hash of its address
  QDir().mkpath(dir.filePath("files"));
  for (const QString& name : {keptName, forged}) {
    QFile file(dir.filePath("files/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old bytes");
  }
  QFile index(dir.filePath("index.json"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  // One arg call fills all places in a single pass, so a percent escape inside the address could
  // not be mistaken for a placeholder, as it could with chained calls.
  index.write(
      QStringLiteral(R"([{"url":"%1","file":"%2","fetched":%4,"touched":%4,"length":9},)"
                     R"( {"url":"http://127.0.0.1/x.png","file":"%3","fetched":%4,"touched":%4,"length":9}])")
          .arg(kept, keptName, forged, QString::number(clock.nowMs()))
          .toUtf8());
  index.close();

  ArtworkCache cache(settings());
  EXPECT_EQ(cache.objectCount(), 1);
  const QByteArray rewritten = indexText();
  // An empty text would pass the next check without proving anything.
  EXPECT_FALSE(rewritten.isEmpty());
  EXPECT_FALSE(rewritten.contains("http")) << "rewritten at once: " << rewritten.toStdString();
  EXPECT_TRUE(rewritten.contains(keptName.toLatin1()));
  EXPECT_EQ(QDir(dir.filePath("files")).entryList(QDir::Files), QStringList{keptName});
  // The server would answer "image-bytes:...", so these bytes show that the old file was carried
  // over.
  EXPECT_EQ(QCoro::waitFor(cache.fetch(QUrl(kept))), QByteArray("old bytes"));
  EXPECT_EQ(server.requestCount(), 0u);
}

// A clock that fails once: the step after the answer (storing it) throws something that is not
// an HTTP error.
class FailingClock : public test::FakeClock {
 public:
  explicit FailingClock(qint64 startMs) : FakeClock(startMs, false) {}
  qint64 nowMs() const override {
    // The exchange clears the flag as it reads it: the first call throws, and later ones return
    // the fake time.
    if (std::exchange(fail_, false)) throw std::runtime_error("clock failure");
    return FakeClock::nowMs();
  }

 private:
  mutable bool fail_ = true;
};

// Messages logged while it lives.
class LogCapture {
 public:
  LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handle); }
  ~LogCapture() { qInstallMessageHandler(previous_); }
  // Qt's message handler is a plain function without an object, so the lines are kept in a static
  // list. They outlive the capture, which is why the test clears them before and reads them after.
  static QStringList& lines() {
    static QStringList all;
    return all;
  }

 private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
  QtMessageHandler previous_ = nullptr;
};

TEST_F(ArtworkCacheTest, EveryFetchEndsAndReleasesItsWaiters) {
  const QUrl address = server.url("/img/a.png?password=hunter2-dummy");
  ArtworkCache cache(settings());
  FailingClock failing(clock.nowMs());
  // Installed only after the cache is built, so that its construction cannot use up the single
  // failure.
  Clock::install(&failing);
  LogCapture::lines().clear();
  {
    LogCapture log;
    auto first = cache.fetch(address);
    auto second = cache.fetch(address);  // waits for the first one's request
    // The download itself succeeded, so both callers get the bytes even though storing them threw.
    EXPECT_EQ(test::waitForTask(std::move(first)), QByteArray("image-bytes:/img/a.png"));
    EXPECT_EQ(test::waitForTask(std::move(second)), QByteArray("image-bytes:/img/a.png"));
  }
  Clock::install(&clock);
  const QString logged = LogCapture::lines().join(u'\n');
  EXPECT_TRUE(logged.contains("std::runtime_error")) << logged.toStdString();
  EXPECT_FALSE(logged.contains("127.0.0.1") || logged.contains("hunter2")) << logged.toStdString();

  // Nothing was stored, and the address is not stuck in flight: the next request goes out.
  EXPECT_EQ(cache.objectCount(), 0);
  EXPECT_EQ(test::waitForTask(cache.fetch(address)), QByteArray("image-bytes:/img/a.png"));
  // One request was shared by the first two fetches, and one belongs to the fetch after the
  // failure.
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST(ArtworkCacheDefaults, FilesInThePerUserCacheFolderAndIndexInAppData) {
  // Built without settings and outside the fixture, so the paths are the cache's own defaults
  // under the test home.
  ArtworkCache cache;
  EXPECT_TRUE(cache.fileFolder().startsWith(test::testHome() + "/.cache/"));
  EXPECT_TRUE(cache.fileFolder().endsWith("/torvane_artwork_v1"));
  EXPECT_TRUE(cache.indexPath().startsWith(test::testHome() + "/.local/share/"));
  EXPECT_TRUE(cache.indexPath().endsWith("/torvane_artwork_v1.json"));
  EXPECT_TRUE(QDir(cache.fileFolder()).exists());
}

}  // namespace
}  // namespace torvane

#include <gtest/gtest.h>
#include <QCoroTask>
#include <QDir>
#include <QFile>

#include "core/artwork_cache.h"
#include "support/fake_clock.h"
#include "support/http_test_server.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

class ArtworkCacheTest : public ::testing::Test {
 protected:
  ArtworkCacheTest() {
    server.get("^/img/.*", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("image-bytes:" + req.path, "image/png");
    });
    server.get("/missing.png", test::HttpTestServer::status(404, "nope"));
  }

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

  test::FakeClock clock;
  test::TempDir dir;
  test::HttpTestServer server;
};

TEST_F(ArtworkCacheTest, SecondLoadComesFromDiskWithoutARequest) {
  {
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
  EXPECT_EQ(files.first().size(), 64);
}

TEST_F(ArtworkCacheTest, OneRequestForConcurrentLoadsOfOneAddress) {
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
  clock.advanceMs(29LL * 24 * 3600 * 1000);
  fetch(cache, "/img/a.png");
  EXPECT_EQ(server.requestCount(), 1u);
  clock.advanceMs(2LL * 24 * 3600 * 1000);  // 31 days after the download
  fetch(cache, "/img/a.png");
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ArtworkCacheTest, OnlyHttpAddressesAreFetchedAndFailuresStoreNothing) {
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
  ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
  index.write("{not json");
  index.close();

  ArtworkCache cache(settings());
  EXPECT_EQ(cache.objectCount(), 0);
  EXPECT_TRUE(QDir(dir.filePath("files")).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(fetch(cache, "/img/a.png"), QByteArray("image-bytes:/img/a.png"));
  EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ArtworkCacheTest, IndexEntriesCannotPointOutsideTheFolder) {
  QFile index(dir.filePath("index.json"));
  ASSERT_TRUE(index.open(QIODevice::WriteOnly));
  index.write(
      R"([{"url":"http://127.0.0.1/x.png","file":"../secret.txt","fetched":1735689600000,"touched":1735689600000,"length":1}])");
  index.close();
  ArtworkCache cache(settings());
  EXPECT_EQ(cache.objectCount(), 0);
}

TEST(ArtworkCacheDefaults, FilesInThePerUserCacheFolderAndIndexInAppData) {
  ArtworkCache cache;
  EXPECT_TRUE(cache.fileFolder().startsWith(test::testHome() + "/.cache/"));
  EXPECT_TRUE(cache.fileFolder().endsWith("/torvane_artwork_v1"));
  EXPECT_TRUE(cache.indexPath().startsWith(test::testHome() + "/.local/share/"));
  EXPECT_TRUE(cache.indexPath().endsWith("/torvane_artwork_v1.json"));
  EXPECT_TRUE(QDir(cache.fileFolder()).exists());
}

}  // namespace
}  // namespace torvane

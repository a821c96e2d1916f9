/*
 * Checks which cache entries survive, in what order, and what a later run sees of them. Tests fill
 * a MetadataCache backed by a SQLite file in a temporary folder, then look at the result from the
 * same cache, a new cache on the same file, a child process, or plain SQLite queries. The
 * different views matter because a new cache reads back fewer entries than the file can hold.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "titles/metadata_cache.h"
#include "titles/metadata_cache_store.h"
#include "titles_test_support.h"

namespace torvane {
namespace {

// What a second process reads from the file: the keys in order.
QStringList listedByAnotherProcess(const QString& file) {
  QProcess child;
  child.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/titles_cache_child"));
  child.setArguments({QStringLiteral("list"), file});
  child.start();
  // This function returns a value, so the ASSERT_ macros, which return nothing, cannot be used;
  // the checks record a failure and carry on.
  EXPECT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitCode(), 0);
  QStringList lines =
      QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Even an empty cache prints its count line, so no output at all means the child failed.
  EXPECT_FALSE(lines.isEmpty());
  if (!lines.isEmpty()) lines.removeLast();  // "entries <n>"
  return lines;
}

// The keys in the file by order, read with SQLite directly.
QStringList keysInFile(const QString& file) {
  QStringList keys;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  // The column name is quoted because ORDER is an SQL keyword.
  sqlite3_prepare_v2(db, R"(SELECT key FROM entries ORDER BY "order")", -1, &statement, nullptr);
  while (sqlite3_step(statement) == SQLITE_ROW)
    keys.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return keys;
}

class MetadataCacheTest : public testing::Test {
 protected:
  test::TempDir dir;
  // Built from dir, so it must stay declared after it.
  QString file = dir.filePath(QStringLiteral("metadata_cache.sqlite"));

  static std::shared_ptr<const Json> document(int n) { return std::make_shared<const Json>(Json{{"n", n}}); }

  // Stores the entries at once (their writes coalesce) and waits for all of them.
  static void storeAll(MetadataCache& cache, int count) {
    test::waitForTask(cache.ensureLoaded());
    std::vector<QCoro::Task<>> stores;
    // Every store is started before the first is awaited. For i = 7 the key is k007, the document
    // {"n":7} and the expiry 5007; the zero padding keeps names in the order of storing.
    for (int i = 0; i < count; ++i)
      stores.push_back(
          cache.store(QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0')), document(i), 5000 + i));
    for (auto& store : stores) test::waitForTask(std::move(store));
  }
};

TEST_F(MetadataCacheTest, KeepsTheNewest512) {
  MetadataCache cache(std::make_unique<MetadataCacheStore>(file));
  // 513 entries, k000 to k512, are one over the limit, so k000 alone is dropped, both in memory
  // and in the file.
  storeAll(cache, 513);
  EXPECT_EQ(cache.size(), 512);
  EXPECT_EQ(cache.keys().front(), "k001");
  EXPECT_EQ(cache.find("k000"), nullptr);
  // Read with SQLite directly, since a new cache would load no more than 256 of these rows.
  const QStringList stored = keysInFile(file);
  EXPECT_EQ(stored.size(), 512);
  EXPECT_EQ(stored.front(), "k001");
  EXPECT_EQ(stored.back(), "k512");
}

TEST_F(MetadataCacheTest, AnotherProcessReadsTheOldest256) {
  {
    // 400 entries stay under the limit of 512, so the cut to k000 through k255 comes from loading.
    // The scope ends the cache before the child opens the file.
    MetadataCache cache(std::make_unique<MetadataCacheStore>(file));
    storeAll(cache, 400);
  }
  const QStringList listed = listedByAnotherProcess(file);
  ASSERT_EQ(listed.size(), 256);
  EXPECT_EQ(listed.front(), "k000");
  EXPECT_EQ(listed.back(), "k255");
}

TEST_F(MetadataCacheTest, EntriesComeBackAsStored) {
  {
    MetadataCache cache(std::make_unique<MetadataCacheStore>(file));
    test::waitForTask(cache.ensureLoaded());
    test::waitForTask(cache.store(QStringLiteral("answer"), document(10), 1234));
    // A null document records a failure. It must come back as an entry whose data is null, unlike
    // an unknown key, for which find() returns nullptr.
    test::waitForTask(cache.store(QStringLiteral("failure"), nullptr, 77));
  }
  // The first cache is gone by now, so these values can only come from the file.
  MetadataCache again(std::make_unique<MetadataCacheStore>(file));
  test::waitForTask(again.ensureLoaded());
  ASSERT_NE(again.find("failure"), nullptr);
  EXPECT_EQ(again.find("failure")->data, nullptr);
  EXPECT_EQ(again.find("failure")->expires, 77);
  EXPECT_EQ(*again.find("answer")->data, (Json{{"n", 10}}));
  EXPECT_EQ(again.find("answer")->expires, 1234);
}

TEST_F(MetadataCacheTest, AFileThatIsNoDatabaseStartsEmpty) {
  {
    // The inner scope closes the file, which flushes the junk bytes to disk before the cache opens
    // it.
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(8192, 'x'));
  }
  MetadataCache cache(std::make_unique<MetadataCacheStore>(file));
  test::waitForTask(cache.ensureLoaded());
  EXPECT_EQ(cache.size(), 0);
  // Starting empty is not enough: the file must also be usable again, which the child process
  // confirms.
  test::waitForTask(cache.store(QStringLiteral("after"), document(1), 10));
  EXPECT_EQ(listedByAnotherProcess(file), QStringList{"after"});
}

// A details read makes its entry the newest; the next store writes that order.
TEST(MetadataCacheOrder, ADetailsReadMovesItsEntryForTheNextRun) {
  test::MetadataFixture fx;
  // Both titles are in one search answer, so each details call has to pick its own id before it
  // fetches /3/movie/1 or /3/movie/2.
  fx.service.answer("/3/search/movie", R"({"results":[{"id":1,"title":"Alpha"},{"id":2,"title":"Beta"}]})");
  fx.service.answer("/3/movie/1", R"({"id":1,"title":"Alpha"})");
  fx.service.answer("/3/movie/2", R"({"id":2,"title":"Beta"})");
  fx.service.answer("/3/person/3", R"({"id":3})");
  const QString en = QStringLiteral("en");
  ASSERT_TRUE(fx.run(fx.client->details(MetadataType::movie, QStringLiteral("Alpha"), en)));
  ASSERT_TRUE(fx.run(fx.client->details(MetadataType::movie, QStringLiteral("Beta"), en)));
  ASSERT_TRUE(
      fx.run(fx.client->details(MetadataType::movie, QStringLiteral("Alpha"), en)));  // from the cache
  // The repeated read moved alpha in memory alone; the file still has the order of the two stores.
  EXPECT_EQ(listedByAnotherProcess(fx.cachePath()), (QStringList{"movie|alpha||en", "movie|beta||en"}));
  // Storing the person also writes the pending move, so the file now reads beta, alpha, person.
  ASSERT_TRUE(fx.run(fx.client->person(3, en)));  // the next store
  EXPECT_EQ(listedByAnotherProcess(fx.cachePath()),
            (QStringList{"movie|beta||en", "movie|alpha||en",
                         R"(document|person/3|en|{"append_to_response":"combined_credits"})"}));
}

}  // namespace
}  // namespace torvane

/*
 * Tests PreferencesStore on real SQLite files: values written by another process, malformed rows,
 * a crash inside a batch, refused writes, a damaged file and two threads. A store answers from
 * memory, so the tests open a second one on the same file when they want to know what reached the
 * disk. Raw SQL and a helper process play the part of other programs. That helper,
 * platform_prefs_child, has to be built beside this executable, and its write-all and
 * crash-in-batch modes must agree with the values expected here.
 */
#include "platform/preferences_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstring>
#include <limits>
#include <thread>

#include "platform/folders.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

class PreferencesStoreTest : public ::testing::Test {
 protected:
  QString file() const { return dir_.filePath(QStringLiteral("preferences.sqlite")); }

  // Runs SQL on the file through a connection of its own (as another program would).
  void rawExec(const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file()).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // SQLite sets the message only on failure, and streaming a null pointer must be avoided.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  // How the helper process ended. `finished` has to be checked first, since status and code mean
  // something only once the process has ended.
  struct ChildEnd {
    bool finished = false;
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
  };
  // Runs the second process, built next to this test executable.
  static ChildEnd runChild(const QStringList& args) {
    QProcess process;
    process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/platform_prefs_child"));
    process.setArguments(args);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    ChildEnd end;
    end.finished = process.waitForFinished(120000);
    end.status = process.exitStatus();
    end.code = process.exitCode();
    return end;
  }

  // GoogleTest builds a new fixture for every test, so each has a folder, and with it a database,
  // of its own.
  test::TempDir dir_;
};

TEST_F(PreferencesStoreTest, EveryTypeSurvivesAnotherProcess) {
  const ChildEnd end = runChild({QStringLiteral("write-all"), file()});
  ASSERT_TRUE(end.finished);
  ASSERT_EQ(end.status, QProcess::NormalExit);
  ASSERT_EQ(end.code, 0);

  PreferencesStore store(file());
  EXPECT_EQ(store.getString("text"), QStringLiteral("Grüße, 世界 😀 \"quoted\" \\ end"));
  // The getter gives an optional, so an absent key would fail this comparison: empty text is a
  // stored value, and so is the empty list below.
  EXPECT_EQ(store.getString("empty_text"), QString());
  EXPECT_EQ(store.getBool("flag_on"), true);
  EXPECT_EQ(store.getBool("flag_off"), false);
  EXPECT_EQ(store.getInt("int_max"), std::numeric_limits<qint64>::max());
  EXPECT_EQ(store.getInt("int_min"), std::numeric_limits<qint64>::min());
  const auto tenth = store.getDouble("tenth");
  ASSERT_TRUE(tenth);
  const double expected = 0.1;
  EXPECT_EQ(std::memcmp(&*tenth, &expected, sizeof expected), 0) << "0.1 must come back bit for bit";
  EXPECT_EQ(store.getDouble("huge"), 1e300);
  EXPECT_EQ(store.getStringList("list"),
            (QStringList{QStringLiteral("a"), QStringLiteral("ü 😀"), QString(), QStringLiteral("[\"x\"]")}));
  EXPECT_EQ(store.getStringList("empty_list"), QStringList());
  EXPECT_EQ(store.getString("retyped"), QStringLiteral("now text"));
  EXPECT_FALSE(store.getInt("retyped")) << "a value reads only as its own type";
  EXPECT_FALSE(store.contains("gone"));
  EXPECT_EQ(store.getDouble("via_value"), 2.5);
  // Keys come back sorted by name. The full list also shows that the removed key left nothing
  // behind and that no other row was added.
  EXPECT_EQ(store.keys(), (QStringList{"empty_list", "empty_text", "flag_off", "flag_on", "huge", "int_max",
                                       "int_min", "list", "retyped", "tenth", "text", "via_value"}));
}

TEST_F(PreferencesStoreTest, RowsThatDoNotReadAsTheirTypeAreAbsent) {
  { PreferencesStore create(file()); }
  // Written as raw SQL because the typed setters could not produce such rows; the store opened
  // just before has created the table. Each bad row breaks one rule, for example 2 as a bool, a
  // number inside a string list, or x'5b5d', which holds the bytes of "[]" but is a blob and not
  // text.
  rawExec(
      "INSERT INTO preferences(key, type, value) VALUES"
      "('int_text', 'int', 'abc'), ('int_real', 'int', 1.5), ('int_null', 'int', NULL),"
      "('bool_two', 'bool', 2), ('bool_text', 'bool', 'true'),"
      "('double_text', 'double', 'abc'), ('string_int', 'string', 5), ('string_null', 'string', NULL),"
      "('list_broken', 'string_list', '[\"a\",'), ('list_numbers', 'string_list', '[\"a\", 3]'),"
      "('list_object', 'string_list', '{\"a\":\"b\"}'), ('list_blob', 'string_list', x'5b5d'),"
      "('unknown_type', 'colour', 'red'),"
      "('good_int', 'int', 42), ('good_double_from_int', 'double', 3), ('good_list', 'string_list', "
      "'[\"x\"]')");
  PreferencesStore store(file());
  // Of the 16 rows, 13 do not fit their type and are left out without spoiling the others. An
  // integer in a double row does fit: 3 reads as 3.0.
  EXPECT_EQ(store.keys(), (QStringList{"good_double_from_int", "good_int", "good_list"}));
  EXPECT_FALSE(store.getInt("int_text"));
  EXPECT_FALSE(store.get("list_broken"));
  EXPECT_FALSE(store.contains("bool_two"));
  EXPECT_EQ(store.getInt("good_int"), 42);
  EXPECT_EQ(store.getDouble("good_double_from_int"), 3.0);
  EXPECT_EQ(store.getStringList("good_list"), QStringList{QStringLiteral("x")});

  // A malformed row can be written over.
  EXPECT_TRUE(store.setInt("int_text", 5));
  PreferencesStore reopened(file());
  EXPECT_EQ(reopened.getInt("int_text"), 5);
}

TEST_F(PreferencesStoreTest, BatchKilledMidwayLeavesEveryOldValue) {
  constexpr int kCount = 6000;  // ~12 MB: far more than SQLite's page cache, so it spills to disk
  {
    // The block closes this store before the child starts, so the child has the file to itself.
    PreferencesStore store(file());
    PreferencesStore::Batch batch;
    for (int i = 0; i < kCount; ++i) batch.set(QStringLiteral("k%1").arg(i), QStringLiteral("old %1").arg(i));
    ASSERT_TRUE(store.commit(batch));
  }
  const ChildEnd end = runChild({QStringLiteral("crash-in-batch"), file(), QString::number(kCount)});
  ASSERT_TRUE(end.finished);
  // A normal exit would mean that the child got past the batch, and then the checks below would
  // prove nothing.
  ASSERT_EQ(end.status, QProcess::CrashExit) << "exit code " << end.code;
  // The half-written transaction reached the log file before the process died.
  EXPECT_GT(QFileInfo(file() + QStringLiteral("-wal")).size(), 1 << 20);

  // The log is measured before this because opening the database recovers it: SQLite ignores a
  // transaction that has no commit record, and the old values remain.
  PreferencesStore store(file());
  int oldValues = 0;
  for (int i = 0; i < kCount; ++i) {
    if (store.getString(QStringLiteral("k%1").arg(i)) == QStringLiteral("old %1").arg(i)) ++oldValues;
  }
  EXPECT_EQ(oldValues, kCount);
  // The count rules out keys that the lost batch might have added beside the old ones.
  EXPECT_EQ(store.keys().size(), kCount);
}

TEST_F(PreferencesStoreTest, FailedBatchChangesNothingOnDiskOrInMemory) {
  PreferencesStore store(file());
  ASSERT_TRUE(store.commit(PreferencesStore::Batch().set("a", QStringLiteral("old a")).set("b", true)));
  // Another program's trigger refuses one row in the middle of the batch.
  rawExec(
      "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'poison' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");

  // The refused key has three changes before it and one after. ABORT undoes just the statement it
  // hits, so the new "a", the removal of "b" and the new "c" disappear only if the store rolls
  // back its whole transaction.
  PreferencesStore::Batch batch;
  batch.set("a", QStringLiteral("new a")).remove("b").set("c", qint64(3)).set("poison", 1.0).set("d", false);
  EXPECT_FALSE(store.commit(batch));
  EXPECT_FALSE(store.setString("poison", QStringLiteral("x")));

  // Run on both the live store and a fresh one, because the cache and the file could each go wrong
  // alone: a cache updated before the commit would show the new "a".
  const auto expectOld = [](const PreferencesStore& view) {
    EXPECT_EQ(view.getString("a"), QStringLiteral("old a"));
    EXPECT_EQ(view.getBool("b"), true);
    EXPECT_EQ(view.keys(), (QStringList{"a", "b"}));
  };
  expectOld(store);                     // the cache
  expectOld(PreferencesStore(file()));  // the file
  // The store still writes after the failure.
  EXPECT_TRUE(store.setInt("c", 4));
  // A fresh store sees the value, so the failed batch left no open transaction holding back later
  // writes.
  EXPECT_EQ(PreferencesStore(file()).getInt("c"), 4);
}

TEST_F(PreferencesStoreTest, NaNIsRefusedRatherThanStoredAsNull) {
  PreferencesStore store(file());
  ASSERT_TRUE(store.setDouble("x", 1.0));
  // SQLite turns a bound NaN into NULL, and a NULL row reads as absent. Refusing the write keeps
  // the earlier 1.0, while infinity has a stored form and is accepted.
  EXPECT_FALSE(store.setDouble("x", std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(store.getDouble("x"), 1.0);
  EXPECT_TRUE(store.setDouble("inf", std::numeric_limits<double>::infinity()));
  EXPECT_EQ(PreferencesStore(file()).getDouble("inf"), std::numeric_limits<double>::infinity());
}

TEST_F(PreferencesStoreTest, ReloadSeesAnotherConnectionsWrites) {
  PreferencesStore first(file());
  PreferencesStore second(file());
  ASSERT_TRUE(second.setString("k", QStringLiteral("v")));
  // Both stores were open before the write, so the first one still answers from what it had
  // loaded. It notices other connections only through reload().
  EXPECT_FALSE(first.contains("k"));
  first.reload();
  EXPECT_EQ(first.getString("k"), QStringLiteral("v"));
}

TEST_F(PreferencesStoreTest, UnreadableFileIsMovedAsideAndReplaced) {
  QFile garbage(file());
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  // 300 repeats of 23 bytes make 6900, well past the 100-byte header in which SQLite looks for its
  // signature.
  const QByteArray junk = QByteArray("this is not a database ").repeated(300);
  garbage.write(junk);
  // Closing flushes the bytes, so the store meets the whole file.
  garbage.close();

  PreferencesStore store(file());
  EXPECT_TRUE(store.keys().isEmpty());
  EXPECT_TRUE(store.setBool("works", true));
  EXPECT_EQ(PreferencesStore(file()).getBool("works"), true);

  // The end of the new name varies, hence the pattern. Exactly one match shows that the
  // replacement was not moved aside in its turn when it was opened again.
  const QStringList aside =
      QDir(dir_.path()).entryList({QStringLiteral("preferences.sqlite.corrupt-*")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  QFile kept(dir_.filePath(aside.first()));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), junk);
}

TEST_F(PreferencesStoreTest, WorkerThreadWritesAlongsideTheUiThread) {
  PreferencesStore store(file());
  // The worker holds the store by reference, so it has to be joined before the store goes out of
  // scope.
  std::thread worker([&store] {
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(store.setInt(QStringLiteral("worker%1").arg(i), i));
  });
  for (int i = 0; i < 200; ++i) {
    EXPECT_TRUE(store.setString(QStringLiteral("ui%1").arg(i), QString::number(i)));
    // The result is dropped on purpose: the call makes this thread read the cache while the worker
    // is changing it.
    store.keys();
  }
  worker.join();
  // The two threads use different key names, so 200 + 200 rows must remain; a smaller number would
  // mean a lost write.
  EXPECT_EQ(PreferencesStore(file()).keys().size(), 400);
  EXPECT_EQ(store.getInt("worker199"), 199);
}

}  // namespace
}  // namespace torvane

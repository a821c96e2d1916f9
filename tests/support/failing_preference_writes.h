#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>

#include "platform/preferences_store.h"

namespace torvane::test {

// While alive, every write of a preference whose key matches `glob` (SQLite GLOB, e.g.
// "account_playback_blocked_*") fails in the store's own file, as a full disk would, through
// triggers that another connection adds; the other keys are written as usual.
class FailingPreferenceWrites {
 public:
  FailingPreferenceWrites(const PreferencesStore& prefs, const QString& glob) : path_(prefs.filePath()) {
    QString pattern = glob;
    pattern.replace(QLatin1Char('\''), QLatin1String("''"));
    run(QStringLiteral("CREATE TRIGGER fail_insert BEFORE INSERT ON preferences WHEN NEW.key GLOB '%1' "
                       "BEGIN SELECT RAISE(ABORT, 'write refused'); END;"
                       "CREATE TRIGGER fail_update BEFORE UPDATE ON preferences WHEN NEW.key GLOB '%1' "
                       "BEGIN SELECT RAISE(ABORT, 'write refused'); END;")
            .arg(pattern));
  }
  ~FailingPreferenceWrites() { run(QStringLiteral("DROP TRIGGER fail_insert; DROP TRIGGER fail_update;")); }
  FailingPreferenceWrites(const FailingPreferenceWrites&) = delete;
  FailingPreferenceWrites& operator=(const FailingPreferenceWrites&) = delete;

 private:
  void run(const QString& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  QString path_;
};

}  // namespace torvane::test

// Second process for the preferences tests:
//   platform_prefs_child write-all <file>        writes one value of every type and exits 0
//   platform_prefs_child crash-in-batch <file> <n> commits a batch of n writes and SIGKILLs itself
//                                                 half-way through it (exit 3 if it got through)
#include <sqlite3.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <limits>

#include "platform/preferences_store.h"

namespace {

int updatesBeforeCrash = 0;

void countUpdate(void*, int, const char*, const char*, sqlite3_int64) {
  if (--updatesBeforeCrash == 0) {
    std::fflush(stdout);
    std::raise(SIGKILL);
  }
}

// Runs for every connection the process opens, the store's own included.
int installHook(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_update_hook(db, countUpdate, nullptr);
  return SQLITE_OK;
}

int writeAll(const QString& path) {
  torvane::PreferencesStore store(path);
  using Value = torvane::PreferencesStore::Value;
  torvane::PreferencesStore::Batch batch;
  batch.set("text", QStringLiteral("Grüße, 世界 😀 \"quoted\" \\ end"))
      .set("empty_text", QString())
      .set("flag_on", true)
      .set("flag_off", false)
      .set("int_max", std::numeric_limits<qint64>::max())
      .set("int_min", std::numeric_limits<qint64>::min())
      .set("tenth", 0.1)
      .set("huge", 1e300)
      .set("list",
           QStringList{QStringLiteral("a"), QStringLiteral("ü 😀"), QString(), QStringLiteral("[\"x\"]")})
      .set("empty_list", QStringList{})
      .set("gone", QStringLiteral("soon removed"));
  bool ok = store.commit(batch);
  ok = store.setInt("retyped", 7) && ok;
  ok = store.setString("retyped", QStringLiteral("now text")) && ok;
  ok = store.remove("gone") && ok;
  ok = store.set("via_value", Value(2.5)) && ok;
  return ok ? 0 : 1;
}

int crashInBatch(const QString& path, int count) {
  updatesBeforeCrash = count / 2;
  sqlite3_auto_extension(reinterpret_cast<void (*)()>(installHook));
  torvane::PreferencesStore store(path);
  torvane::PreferencesStore::Batch batch;
  const QString padding(2000, QLatin1Char('n'));
  for (int i = 0; i < count; ++i)
    batch.set(QStringLiteral("k%1").arg(i), QStringLiteral("new %1 ").arg(i) + padding);
  if (!store.commit(batch)) return 4;
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 3 && args[1] == QLatin1String("write-all")) return writeAll(args[2]);
  if (args.size() == 4 && args[1] == QLatin1String("crash-in-batch"))
    return crashInBatch(args[2], args[3].toInt());
  std::fprintf(stderr, "usage: platform_prefs_child write-all|crash-in-batch <file> [count]\n");
  return 2;
}

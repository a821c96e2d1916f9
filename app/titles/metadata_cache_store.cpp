/*
 * Keeps the cache entries in one SQLite table, with the work done in jobs on a DatabaseWorker.
 * load() returns the first rows by order and trims the file to them; write() applies one batch of
 * changes in a single transaction, so the file holds all of a batch or nothing of it. Damage is
 * handled in two places, on opening and on loading, both times by deleting the file and starting
 * again. Other errors reach the caller and leave the file in place.
 */
#include "titles/metadata_cache_store.h"

#include <QFile>

#include "catalogue/database_error.h"
#include "catalogue/database_worker.h"
#include "catalogue/worker_call.h"

namespace torvane {
namespace {

constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS entries (
  key TEXT PRIMARY KEY NOT NULL,
  data TEXT,
  expires INTEGER NOT NULL,
  "order" INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS entries_by_order ON entries("order");
)sql";

void configure(SqliteConnection& connection) {
  // Comes first so that the statements after it can wait up to five seconds for a lock held by
  // another connection.
  connection.execute("PRAGMA busy_timeout = 5000");
  connection.execute("PRAGMA journal_mode = WAL");
  connection.execute("PRAGMA synchronous = NORMAL");
  connection.execute(kSchema);
}

bool isNotADatabase(const DatabaseError& error) {
  // The low byte of an extended SQLite code is its primary code: 267 (SQLITE_CORRUPT_VTAB) gives
  // 11, SQLITE_CORRUPT.
  const int primary = error.code() & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void removeCacheFile(const QString& path) {
  // The side files go too, because a leftover write-ahead log belongs to the old database and not
  // to the new one.
  for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
    QFile::remove(path + suffix);
}

// A cache may be thrown away: a file that SQLite does not recognise is replaced by a new one.
void openCacheFile(SqliteConnection& connection, const QString& path) {
  try {
    connection.open(path);
    // SQLite does not read the file until a statement needs it, so a file of another format
    // usually fails here and not in open().
    configure(connection);
  } catch (const DatabaseError& error) {
    // A locked or unreadable file is not a damaged one: those errors go on, and its contents are
    // kept.
    if (!isNotADatabase(error)) throw;
    connection.close();
    removeCacheFile(path);
    connection.open(path);
    configure(connection);
  }
}

std::vector<MetadataCacheStore::Row> loadRows(SqliteConnection& connection, int limit) {
  std::vector<MetadataCacheStore::Row> rows;
  SqliteStatement select = connection.prepare(
      R"(SELECT key, data, expires, "order" FROM entries ORDER BY "order", rowid LIMIT ?)");
  select.bind(1, qint64(limit));
  int read = 0;
  while (select.step()) {
    ++read;
    MetadataCacheStore::Row row;
    row.key = select.text(0);
    if (!select.isNull(1)) {
      const std::string_view text = select.textView(1);
      // fromRawData does not copy, and the column's text lasts only until the next step, so it has
      // to be parsed within this round.
      std::optional<Json> data = parseJson(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
      // The row is skipped but already counted in `read`, so fewer than `limit` rows may come back
      // from a full read.
      if (!data) continue;
      row.data = std::make_shared<const Json>(std::move(*data));
    }
    row.expires = select.integer(2);
    row.order = select.integer(3);
    rows.push_back(std::move(row));
  }
  // Fewer rows than the limit mean that nothing is left over. Otherwise the same ordering and
  // limit as above keep just the rows read: of 300 with a limit of 256, 44 go.
  if (read == limit) {
    SqliteStatement trim = connection.prepare(
        R"(DELETE FROM entries WHERE key NOT IN (SELECT key FROM entries ORDER BY "order", rowid LIMIT ?))");
    trim.bind(1, qint64(limit));
    trim.run();
  }
  return rows;
}

void writeChanges(SqliteConnection& connection, const MetadataCacheStore::Changes& changes) {
  // Takes the write lock at the start, so a busy database shows up here and not halfway through
  // the batch.
  connection.execute("BEGIN IMMEDIATE");
  try {
    if (changes.replaceAll) connection.execute("DELETE FROM entries");
    SqliteStatement upsert = connection.prepare(
        R"(INSERT INTO entries (key, data, expires, "order") VALUES (?, ?, ?, ?)
           ON CONFLICT(key) DO UPDATE SET data = excluded.data, expires = excluded.expires,
           "order" = excluded."order")");
    for (const MetadataCacheStore::Row& row : changes.upserts) {
      upsert.bind(1, row.key);
      // Declared outside the branch so that the bytes behind the bound view live until
      // runAndReset().
      QByteArray text;
      if (row.data) {
        text = dumpJsonUtf8(*row.data);
        upsert.bindText(2, std::string_view(text.constData(), size_t(text.size())));
      } else {
        upsert.bindNull(2);
      }
      upsert.bind(3, row.expires);
      upsert.bind(4, row.order);
      upsert.runAndReset();
    }
    SqliteStatement reorder = connection.prepare(R"(UPDATE entries SET "order" = ? WHERE key = ?)");
    for (const auto& [key, order] : changes.reorders) {
      reorder.bind(1, order);
      reorder.bind(2, key);
      reorder.runAndReset();
    }
    // Runs after the upserts, so a key in both lists would end up deleted; the cache keeps the two
    // apart.
    SqliteStatement remove = connection.prepare("DELETE FROM entries WHERE key = ?");
    for (const QString& key : changes.removals) {
      remove.bind(1, key);
      remove.runAndReset();
    }
    // Another process may have added rows of its own: the file keeps the newest `bound`.
    SqliteStatement bound = connection.prepare(
        R"(DELETE FROM entries WHERE key NOT IN (SELECT key FROM entries ORDER BY "order" DESC, rowid DESC LIMIT ?))");
    bound.bind(1, qint64(changes.bound));
    bound.run();
    connection.execute("COMMIT");
  } catch (...) {
    // The rollback can fail itself, for instance when SQLite has already ended the transaction.
    // That error is swallowed so that the first one is rethrown.
    try {
      connection.execute("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

}  // namespace

// The lambda copies path_ while worker_ is being built, so path_ must be declared before worker_
// in the class.
MetadataCacheStore::MetadataCacheStore(QString filePath)
    : path_(std::move(filePath)),
      worker_(std::make_unique<DatabaseWorker>(
          [path = path_](SqliteConnection& connection) { openCacheFile(connection, path); })) {}

MetadataCacheStore::~MetadataCacheStore() = default;

QCoro::Task<std::vector<MetadataCacheStore::Row>> MetadataCacheStore::load(int limit) {
  auto job = [limit, path = path_](DatabaseWorker& worker) {
    try {
      return loadRows(worker.connection(), limit);
    } catch (const DatabaseError& error) {
      // A damaged page may show only when rows are read, after the opening went well. The caller
      // then gets an empty list instead of an error.
      if (!isNotADatabase(error)) throw;
      // Damaged past its header: start over with an empty file.
      worker.closeConnection();
      removeCacheFile(path);
      worker.connection();
      return std::vector<Row>();
    }
  };
  WorkerCall<std::vector<Row>, decltype(job)> call(*worker_, std::move(job));
  co_return co_await call;
}

QCoro::Task<> MetadataCacheStore::write(Changes changes) {
  // The job owns the changes, so they stay alive while the worker uses them.
  auto job = [changes = std::move(changes)](DatabaseWorker& worker) {
    writeChanges(worker.connection(), changes);
  };
  WorkerCall<void, decltype(job)> call(*worker_, std::move(job));
  co_await call;
}

}  // namespace torvane

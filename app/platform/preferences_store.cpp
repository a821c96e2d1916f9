/*
 * Keeps typed preferences in an SQLite table with an in-memory copy that serves the reads. The
 * constructor opens the file, setting a damaged one aside if need be, and reload() fills the cache
 * from the rows that decode as their declared type. Each single write or removal becomes a
 * one-entry Batch, so commit() is the one path to the table: it checks the values, runs a
 * transaction and touches the cache only once COMMIT has succeeded. One mutex guards both the
 * connection and the cache.
 */
#include "platform/preferences_store.h"

#include <sqlite3.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

#include "platform/folders.h"
#include "platform/json.h"

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcPrefs, "torvane.preferences")

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences("
    "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";

// RAII for one prepared statement.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts, so the destructor needs no
  // check; callers test ok() before using get().
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK && stmt_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

bool exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    qCWarning(lcPrefs) << "statement failed:" << sql << (message ? message : "");
  }
  // SQLite allocates the message, so it must be released with sqlite3_free, which ignores null.
  sqlite3_free(message);
  return rc == SQLITE_OK;
}

void bindText(sqlite3_stmt* stmt, int index, const QByteArray& utf8) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes before returning. Callers pass temporaries that
  // are gone by the time the statement is stepped.
  sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

// The cases follow the order of the alternatives in Value, as do those in writeRow() and the index
// in storable(). The names are stored in the file and matched by readRow(), so changing one makes
// existing rows of that type read as absent.
const char* typeName(const PreferencesStore::Value& value) {
  switch (value.index()) {
    case 0:
      return "string";
    case 1:
      return "bool";
    case 2:
      return "int";
    case 3:
      return "double";
    default:
      return "string_list";
  }
}

std::optional<QStringList> decodeStringList(const QString& text) {
  const auto json = parseJson(text);
  if (!json || !json->is_array()) return std::nullopt;
  QStringList list;
  list.reserve(static_cast<qsizetype>(json->size()));
  for (const auto& item : *json) {
    // One item of another type rejects the whole list: ["a", 1] gives none, not ["a"].
    if (!item.is_string()) return std::nullopt;
    list.append(toQString(item.get_ref<const std::string&>()));
  }
  return list;
}

QByteArray encodeStringList(const QStringList& list) {
  // Starting from an explicit array makes an empty list encode as [], which decodeStringList()
  // accepts as a list.
  Json array = Json::array();
  for (const QString& item : list) array.push_back(toStdString(item));
  return dumpJsonUtf8(array);
}

// The row's value when it reads as its declared type; none for anything else.
std::optional<PreferencesStore::Value> readRow(sqlite3_stmt* stmt) {
  const QByteArray type(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)),
                        sqlite3_column_bytes(stmt, 1));
  // Read before any text conversion of column 2, since SQLite leaves the reported type undefined
  // after one. The value column has no declared type, so it keeps the storage class it was written
  // with.
  const int storage = sqlite3_column_type(stmt, 2);
  if (type == "string") {
    if (storage != SQLITE_TEXT) return std::nullopt;
    return PreferencesStore::Value(columnText(stmt, 2));
  }
  if (type == "bool") {
    if (storage != SQLITE_INTEGER) return std::nullopt;
    const sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
    // A bool is written as 0 or 1, so a row holding 2 reads as absent rather than as true.
    if (value != 0 && value != 1) return std::nullopt;
    return PreferencesStore::Value(value == 1);
  }
  if (type == "int") {
    if (storage != SQLITE_INTEGER) return std::nullopt;
    return PreferencesStore::Value(static_cast<qint64>(sqlite3_column_int64(stmt, 2)));
  }
  if (type == "double") {
    // An integer stored under "double" (e.g. by a hand edit) is still a number.
    if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return std::nullopt;
    return PreferencesStore::Value(sqlite3_column_double(stmt, 2));
  }
  if (type == "string_list") {
    if (storage != SQLITE_TEXT) return std::nullopt;
    if (auto list = decodeStringList(columnText(stmt, 2))) return PreferencesStore::Value(std::move(*list));
    return std::nullopt;
  }
  return std::nullopt;
}

// A key keeps a single row. `excluded` is the row that was to be inserted, so type and value
// change together when a key goes from, say, int to string.
constexpr const char* kUpsert =
    "INSERT INTO preferences(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";

bool step(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  // The same statement serves every entry of a batch, so it is rewound and its bindings dropped;
  // the outcome is already held in rc.
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  if (rc != SQLITE_DONE) qCWarning(lcPrefs) << "write failed:" << sqlite3_errstr(rc);
  return rc == SQLITE_DONE;
}

bool writeRow(sqlite3_stmt* upsert, const QString& key, const PreferencesStore::Value& value) {
  bindText(upsert, 1, key.toUtf8());
  // typeName() returns string literals, which outlive the statement, so no copy is needed; -1
  // reads up to the terminator.
  sqlite3_bind_text(upsert, 2, typeName(value), -1, SQLITE_STATIC);
  switch (value.index()) {
    case 0:
      bindText(upsert, 3, std::get<QString>(value).toUtf8());
      break;
    case 1:
      sqlite3_bind_int64(upsert, 3, std::get<bool>(value) ? 1 : 0);
      break;
    case 2:
      sqlite3_bind_int64(upsert, 3, std::get<qint64>(value));
      break;
    case 3:
      sqlite3_bind_double(upsert, 3, std::get<double>(value));
      break;
    default:
      bindText(upsert, 3, encodeStringList(std::get<QStringList>(value)));
      break;
  }
  return step(upsert);
}

bool deleteRow(sqlite3_stmt* remove, const QString& key) {
  bindText(remove, 1, key.toUtf8());
  // Deleting a key that has no row still ends in SQLITE_DONE, so it counts as success.
  return step(remove);
}

// SQLite keeps NaN as NULL, which would read back as absent: refuse it up front.
bool storable(const PreferencesStore::Value& value) {
  return value.index() != 3 || !std::isnan(std::get<double>(value));
}

// Opens the file and makes sure the table exists; on failure null, with SQLite's error code.
sqlite3* openDatabase(const QString& path, int* error) {
  sqlite3* db = nullptr;
  // NOMUTEX turns off SQLite's own locking of the connection, so once the store is built its use
  // of db_ has to stay under mutex_.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  *error = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
  if (*error == SQLITE_OK) {
    // Keeps error codes in their primary form, which the constructor compares with SQLITE_NOTADB
    // and SQLITE_CORRUPT.
    sqlite3_extended_result_codes(db, 0);
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy; the
    // calling thread is blocked meanwhile.
    sqlite3_busy_timeout(db, 5000);
    // WAL: a commit is one append to the log, so a crash at any point leaves the old or the new
    // state; synchronous=FULL makes each commit durable before it returns. secure_delete zeroes
    // overwritten values, so a password stored in clear by an older version does not linger in
    // free pages once it has been rewritten protected.
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA secure_delete=ON", kSchema}) {
      if (!exec(db, sql)) {
        *error = sqlite3_errcode(db);
        break;
      }
    }
  }
  if (*error != SQLITE_OK) {
    qCWarning(lcPrefs) << "cannot open the preferences:" << sqlite3_errstr(*error);
    // SQLite can hand back a connection even when opening fails, and it must be closed as well;
    // closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

}  // namespace

void PreferencesStore::setReadOnly(bool readOnly) {
  std::lock_guard lock(mutex_);
  // query_only belongs to this connection: it is not saved in the file and does not stop other
  // processes from writing.
  if (db_) exec(db_, readOnly ? "PRAGMA query_only = ON" : "PRAGMA query_only = OFF");
}

bool PreferencesStore::logWriteFailure(bool stored, const char* what) {
  // Hands `stored` back unchanged, so a call can be wrapped around a write without losing its
  // result.
  if (!stored) qCWarning(lcPrefs).noquote() << what << "could not be stored: PreferencesWriteError";
  return stored;
}

QString PreferencesStore::defaultFilePath() {
  return Folders::appData() + QStringLiteral("/preferences.sqlite");
}

PreferencesStore::PreferencesStore(const QString& filePath) : path_(filePath) {
  QDir().mkpath(QFileInfo(filePath).absolutePath());
  int error = SQLITE_OK;
  db_ = openDatabase(filePath, &error);
  // Only damage leads to a fresh file. When opening fails for another reason, such as a lock or
  // missing permission, the file stays where it is, db_ stays null, reads find nothing and writes
  // of a non-empty batch return false.
  if (!db_ && (error == SQLITE_NOTADB || error == SQLITE_CORRUPT) && QFileInfo::exists(filePath)) {
    // Not a database (or damaged beyond opening): keep it aside for inspection and start afresh,
    // so the app can still save its settings.
    const QString aside =
        filePath + QStringLiteral(".corrupt-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    if (QFile::rename(filePath, aside)) {
      qCWarning(lcPrefs) << "unreadable preferences file moved aside to" << aside;
      // SQLite finds the log by the database's name, so it moves along with the old file and
      // cannot be taken for the new one's. The -shm file is only an index of the log and can be
      // rebuilt.
      QFile::rename(filePath + QStringLiteral("-wal"), aside + QStringLiteral("-wal"));
      QFile::remove(filePath + QStringLiteral("-shm"));
      db_ = openDatabase(filePath, &error);
    }
  }
  reload();
}

PreferencesStore::~PreferencesStore() {
  if (db_) sqlite3_close(db_);
}

void PreferencesStore::reload() {
  std::lock_guard lock(mutex_);
  if (!db_) return;
  Statement stmt(db_, "SELECT key, type, value FROM preferences");
  if (!stmt.ok()) {
    qCWarning(lcPrefs) << "cannot read the preferences:" << sqlite3_errmsg(db_);
    return;
  }
  // Rows are gathered apart and replace the cache only after the last one was read. Rows that do
  // not decode are left out but stay in the file.
  QHash<QString, Value> rows;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    if (auto value = readRow(stmt.get())) rows.insert(columnText(stmt.get(), 0), std::move(*value));
  }
  if (rc != SQLITE_DONE) {
    qCWarning(lcPrefs) << "reading the preferences stopped:" << sqlite3_errstr(rc);
    return;  // keep what the cache had rather than a partial view
  }
  cache_ = std::move(rows);
}

std::optional<PreferencesStore::Value> PreferencesStore::get(const QString& key) const {
  std::lock_guard lock(mutex_);
  const auto it = cache_.constFind(key);
  if (it == cache_.constEnd()) return std::nullopt;
  // Returns a copy made under the lock, so later writes do not affect it.
  return *it;
}

namespace {
// The held type must match exactly, with no conversion: a value stored by setInt() reads as absent
// through getDouble().
template <typename T>
std::optional<T> as(const std::optional<PreferencesStore::Value>& value) {
  if (!value) return std::nullopt;
  if (const T* typed = std::get_if<T>(&*value)) return *typed;
  return std::nullopt;
}
}  // namespace

std::optional<QString> PreferencesStore::getString(const QString& key) const {
  return as<QString>(get(key));
}
std::optional<bool> PreferencesStore::getBool(const QString& key) const {
  return as<bool>(get(key));
}
std::optional<qint64> PreferencesStore::getInt(const QString& key) const {
  return as<qint64>(get(key));
}
std::optional<double> PreferencesStore::getDouble(const QString& key) const {
  return as<double>(get(key));
}
std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const {
  return as<QStringList>(get(key));
}

bool PreferencesStore::setString(const QString& key, const QString& value) {
  return set(key, value);
}
bool PreferencesStore::setBool(const QString& key, bool value) {
  return set(key, value);
}
bool PreferencesStore::setInt(const QString& key, qint64 value) {
  return set(key, value);
}
bool PreferencesStore::setDouble(const QString& key, double value) {
  return set(key, value);
}
bool PreferencesStore::setStringList(const QString& key, const QStringList& value) {
  return set(key, value);
}

bool PreferencesStore::set(const QString& key, const Value& value) {
  Batch batch;
  batch.set(key, value);
  return commit(batch);
}

bool PreferencesStore::remove(const QString& key) {
  Batch batch;
  batch.remove(key);
  return commit(batch);
}

bool PreferencesStore::contains(const QString& key) const {
  std::lock_guard lock(mutex_);
  return cache_.contains(key);
}

QStringList PreferencesStore::keys() const {
  std::lock_guard lock(mutex_);
  QStringList list = cache_.keys();
  // QHash has no stable order, so sorting gives callers a repeatable list.
  std::sort(list.begin(), list.end());
  return list;
}

PreferencesStore::Batch& PreferencesStore::Batch::set(const QString& key, Value value) {
  ops_.emplace_back(key, std::move(value));
  return *this;
}

PreferencesStore::Batch& PreferencesStore::Batch::remove(const QString& key) {
  // An entry without a value stands for a removal; commit() tells the two kinds apart by this.
  ops_.emplace_back(key, std::nullopt);
  return *this;
}

bool PreferencesStore::commit(const Batch& batch) {
  if (batch.isEmpty()) return true;
  // Checked before the transaction starts, so one NaN refuses the whole batch with nothing
  // written.
  for (const auto& [key, value] : batch.ops_) {
    if (value && !storable(*value)) {
      qCWarning(lcPrefs) << "refused a NaN value";
      return false;
    }
  }
  std::lock_guard lock(mutex_);
  if (!db_) return false;
  // IMMEDIATE takes the write lock up front, so another process cannot interleave.
  if (!exec(db_, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  {
    Statement upsert(db_, kUpsert);
    Statement remove(db_, kDelete);
    ok = upsert.ok() && remove.ok();
    // Entries run in the order they were added, so the last one for a key wins: setting a key and
    // then removing it leaves no row. The first failure skips the rest and leads to the rollback.
    for (const auto& [key, value] : batch.ops_) {
      if (!ok) break;
      ok = value ? writeRow(upsert.get(), key, *value) : deleteRow(remove.get(), key);
    }
  }  // statements finalised before COMMIT
  if (ok) ok = exec(db_, "COMMIT");
  if (!ok) {
    // A failed COMMIT may have rolled back already; ROLLBACK then reports "no transaction".
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return false;
  }
  // Replays the entries in the same order once the file has them, so the cache ends up matching
  // the rows; every failure above returns with the cache untouched.
  for (const auto& [key, value] : batch.ops_) {
    if (value) {
      cache_.insert(key, *value);
    } else {
      cache_.remove(key);
    }
  }
  return true;
}

}  // namespace torvane

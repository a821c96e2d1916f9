#pragma once

#include <sqlite3.h>
#include <QString>
#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "catalogue/sqlite_statement.h"

namespace torvane {

// One sqlite3* (RAII), used by exactly one thread: a handle's worker.
class SqliteConnection {
 public:
  SqliteConnection() = default;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection() { close(); }

  // Opens (creating when missing) the file; throws DatabaseError.
  void open(const QString& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }

  // Runs constant SQL text (no parameters; several statements allowed).
  void execute(std::string_view sql);
  SqliteStatement prepare(std::string_view sql) { return SqliteStatement(db_, sql); }

  int userVersion();
  void setUserVersion(int version);
  qint64 changes() const { return sqlite3_changes64(db_); }
  qint64 lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }
  bool inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

  // Differs from an earlier value whenever the data may have changed since: a commit of another
  // connection (PRAGMA data_version) or a row written through this one (total changes, which also
  // count writes later rolled back). Inside a transaction it cannot see a rollback: compare only
  // values taken outside transactions.
  struct DataVersion {
    qint64 file = -1;
    qint64 own = -1;
    bool operator==(const DataVersion&) const = default;
  };
  DataVersion dataVersion();

  // One value of each type kept with the connection until it closes (e.g. an index of a table that
  // holds while dataVersion() does).
  template <typename T>
  std::shared_ptr<const T> attachment() const {
    const auto found = attachments_.find(std::type_index(typeid(T)));
    return found == attachments_.end() ? nullptr : std::static_pointer_cast<const T>(found->second);
  }
  template <typename T>
  void attach(std::shared_ptr<const T> value) {
    attachments_[std::type_index(typeid(T))] = std::move(value);
  }

  sqlite3* raw() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  std::unordered_map<std::type_index, std::shared_ptr<const void>> attachments_;
};

}  // namespace torvane

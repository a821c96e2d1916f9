#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <variant>
#include <vector>

struct sqlite3;

namespace torvane {

// A preferences write that did not land (nothing of it was written).
class PreferencesWriteError : public std::runtime_error {
 public:
  PreferencesWriteError() : std::runtime_error("preferences could not be written") {}
};

// The key-value preferences store: typed values kept in SQLite (table
// preferences(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)), cached in memory and
// written through. A row whose value does not read as its type reads as absent. Reads never
// fail; writes return false when the file could not be written (the cache then keeps the old
// value): every caller handles that. Used from the UI thread; calls are synchronous (a write is one small
// transaction).
class PreferencesStore {
 public:
  using Value = std::variant<QString, bool, qint64, double, QStringList>;

  // The app's store is preferences.sqlite in Folders::appData(); its composition root makes it.
  static QString defaultFilePath();

  explicit PreferencesStore(const QString& filePath);
  ~PreferencesStore();
  PreferencesStore(const PreferencesStore&) = delete;
  PreferencesStore& operator=(const PreferencesStore&) = delete;

  std::optional<QString> getString(const QString& key) const;
  std::optional<bool> getBool(const QString& key) const;
  std::optional<qint64> getInt(const QString& key) const;
  std::optional<double> getDouble(const QString& key) const;
  std::optional<QStringList> getStringList(const QString& key) const;
  std::optional<Value> get(const QString& key) const;

  [[nodiscard]] bool setString(const QString& key, const QString& value);
  [[nodiscard]] bool setBool(const QString& key, bool value);
  [[nodiscard]] bool setInt(const QString& key, qint64 value);
  [[nodiscard]] bool setDouble(const QString& key, double value);
  [[nodiscard]] bool setStringList(const QString& key, const QStringList& value);
  [[nodiscard]] bool set(const QString& key, const Value& value);
  [[nodiscard]] bool remove(const QString& key);

  bool contains(const QString& key) const;
  QStringList keys() const;

  // Writes and removals that land as one atomic unit (all or none).
  class Batch {
   public:
    Batch& set(const QString& key, Value value);
    Batch& remove(const QString& key);
    bool isEmpty() const { return ops_.empty(); }

   private:
    friend class PreferencesStore;
    std::vector<std::pair<QString, std::optional<Value>>> ops_;
  };
  [[nodiscard]] bool commit(const Batch& batch);

  // For writes whose failure has no path of its own: logs `what` (a setting's name, never its
  // value) with the error's kind when `stored` is false. Returns `stored`.
  static bool logWriteFailure(bool stored, const char* what);

  // Read-only from now on (SQLite's query_only): every write fails and nothing changes, as on a
  // full disk or a file another process holds. Reads go on. Used to exercise the failure paths.
  void setReadOnly(bool readOnly);

  // Re-reads every row from the file (after another process wrote it).
  void reload();
  QString filePath() const { return path_; }

 private:
  QString path_;
  sqlite3* db_ = nullptr;
  QHash<QString, Value> cache_;
  mutable std::mutex mutex_;
};

}  // namespace torvane

#pragma once

#include <QCoroTask>
#include <QString>

#include "accounts/account_record.h"
#include "catalogue/catalogue_database.h"
#include "platform/json.h"
#include "platform/preferences_store.h"

namespace torvane {

// The per-account snapshot of the user's marks, kept in the preferences store under
// "account_content_state_v1_" + account key as the JSON text of
//   {"movies": {stream_id: {"favourite", "watched", "progress", "duration", "at"}},
//    "series": {series_id: {"favourite", "watched"}},
//    "channels": {stream_id: {"favourite": true}},
//    "episodes": {preference key: stored value}}.
// Stateless over the store; UI thread only.
class AccountContentStateStore {
 public:
  // `prefs` must outlive the store and every task it started.
  explicit AccountContentStateStore(PreferencesStore& prefs) : prefs_(&prefs) {}

  static QString accountContentStateKey(const QString& accountKey);
  // Keys of the episode player's progress: ^series_(progress|duration|last_episode|last_season)_
  static bool isEpisodeProgressKey(const QString& key);

  // The stored snapshot; an empty object when it is absent, not JSON or not an object.
  Json readAccountContentState(const QString& accountKey) const;

  // Merges the marks in the database into the account's snapshot and writes it: titles in the
  // database get their entry set (marked) or removed (unmarked); entries of titles not in the
  // database stay; "episodes" is rebuilt from the current preferences. Throws
  // PreferencesWriteError when the write fails.
  QCoro::Task<> snapshotAccountContentState(CatalogueDatabase& database, QString accountKey) const;

  // Applies the account's snapshot to the rows in the database (inside the caller's transaction
  // when given a transaction view): one set-based UPDATE per kind. Entries that are not objects are
  // skipped; a value of the wrong type counts as false / 0.
  QCoro::Task<> restoreCatalogueUserState(CatalogueDatabase& database, AccountRecord account) const;

  // Adds to `batch`: the removal of every episode-progress preference, the snapshot's episode
  // entries written back (only episode-progress keys; texts and integers, other values dropped),
  // and catalog_account_key = accountKey.
  void addEpisodeProgressRestore(PreferencesStore::Batch& batch, const QString& accountKey) const;
  // The same as one atomic write. Throws PreferencesWriteError.
  void restoreEpisodeProgress(const AccountRecord& account) const;

  PreferencesStore& prefs() const { return *prefs_; }

 private:
  PreferencesStore* prefs_;
};

}  // namespace torvane

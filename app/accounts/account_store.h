#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

#include "accounts/account_login_result.h"
#include "accounts/account_record.h"
#include "accounts/account_services.h"
#include "accounts/user_info.h"
#include "core/preference_keys.h"
#include "platform/json.h"
#include "platform/preferences_store.h"

namespace torvane {

// The legacy provider-code key, read (never written) by the account check.
inline constexpr char kLegacyPortalCodeKey[] = "portal_code";

// What `savePlaylistEntry` records of a login.
struct SavedPlaylistInput {
  QString playlistName;
  QString username;
  QString password;
  QString portalCode;     // the code or address typed
  QString serverAddress;  // the server that signed in
  QString streamType;
  QString serverName;
  Json details = Json::object();
  QString expireDate;
};

// The signed-in account and the saved accounts, kept in the preferences store. Holds nothing:
// every load reads the preferences again, so any number of stores may exist. Loaders never fail
// for stored data (absent, empty or malformed values read as none) and return plain passwords.
// `saveLoginResult` and `clearCurrentSession` run one at a time under the services' store lock and
// each lands as one atomic preferences batch. UI thread only.
class AccountStore {
 public:
  explicit AccountStore(AccountServices services);

  std::optional<AccountRecord> loadCurrentAccount() const;
  std::optional<UserInfoResponse> loadUserInfo() const;
  std::optional<QString> loadActiveHost() const;
  std::optional<QString> loadPlayerApiUrl() const;
  bool isInitialDataLoaded() const;
  void markInitialDataLoaded() const;

  // Saves a successful login (current_user, user_data, active_host, player_api_url, saved_users
  // and, the first time, catalog_account_key) as one batch, then marks the account unblocked
  // (a new playback generation when no still-wanted test is given). Does nothing when the test
  // is given and does not return true. Throws PreferencesWriteError / SecretProtectionError;
  // nothing is written then.
  QCoro::Task<> saveLoginResult(AccountLoginResult result, std::function<bool()> isCurrent = {}) const;

  // Resets the playback block at once, then removes the four sign-in keys as one batch under
  // the lock. Throws PreferencesWriteError.
  QCoro::Task<> clearCurrentSession() const;

  // Runs `task` under the store lock (not re-entrant: `task` must not take it).
  QCoro::Task<> runAccountStoreExclusive(std::function<QCoro::Task<>()> task) const;

  // Records a login in the saved playlists (replacing the entry of the same portal code and
  // user name in place) and selects it. Throws PreferencesWriteError / SecretProtectionError.
  void savePlaylistEntry(const SavedPlaylistInput& input) const;

  // The saved playlists as stored texts (stored as a list of texts or one JSON text of them).
  QStringList readSavedPlaylistTexts() const;
  // The saved playlists as their stored maps (passwords still protected; read one with
  // SavedPlaylistEntry::fromJson for the plain form).
  QList<Json> readSavedPlaylistMaps() const;
  // Stores the list of texts. Throws PreferencesWriteError.
  void writeSavedPlaylistTexts(const QStringList& texts) const;

  // After a successful check: refreshes the saved playlist of that user and code and selects it.
  void rewriteSavedPlaylists(const AccountLoginResult& result, const QString& code) const;

  PreferencesStore& prefs() const { return *services_.prefs; }
  const SecretProtector& secrets() const { return *services_.secrets; }
  const AccountServices& services() const { return services_; }

 private:
  std::optional<Json> loadObject(const QString& key) const;
  QCoro::Task<> persistLoginResult(AccountLoginResult result, std::function<bool()> isCurrent,
                                   bool startNewGeneration) const;

  AccountServices services_;
};

}  // namespace torvane

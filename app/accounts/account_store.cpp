/*
 * Keeps the signed-in session, the list of known users and the saved playlists in the preferences
 * store. Each save gathers its changes in a batch and commits them together, with secrets
 * protected on the way in and revealed on the way out. Saving a login and clearing the session run
 * as tasks under the shared store lock, and a login that was waiting there asks again whether it
 * is still wanted. Two playlist readers serve the writers: one returns raw texts, the other
 * decoded objects.
 */
#include "accounts/account_store.h"

#include "accounts/account_keys.h"
#include "accounts/playback_block_state.h"
#include "accounts/provider_branding.h"
#include "accounts/server_address.h"
#include "accounts/session_maps.h"
#include "accounts/stored_secret.h"
#include "platform/async_mutex.h"
#include "platform/preferences_store.h"

namespace torvane {

namespace {

// Turns a refused commit into an exception, so the steps after it do not run. A session that was
// not saved, for instance, never reaches the unblocking in persistLoginResult.
void commitOrThrow(PreferencesStore& prefs, const PreferencesStore::Batch& batch) {
  if (!prefs.commit(batch)) throw PreferencesWriteError();
}

// user_info with its password in the stored (protected) form.
Json storedUserInfoJson(const SecretProtector& secrets, const UserInfoResponse& response) {
  // Works on a copy so that the caller's response keeps its plain password.
  UserInfoResponse stored = response;
  stored.userInfo.password = protectStoredSecret(secrets, response.userInfo.password);
  return normalizeSessionMap(stored.toJson());
}

QString trimmedMemberText(const Json& map, const char* name) {
  return jsonTextOrEmpty(map, name).trimmed();
}

// A kept stored item as text: unchanged unless a password in the clear had to be protected.
QString keptText(const SecretProtector& secrets, Json map, const QString& storedText) {
  // `map` is taken by value because the call edits it in place.
  return reprotectStoredRecord(secrets, map) ? dumpJson(map) : storedText;
}

}  // namespace

AccountStore::AccountStore(AccountServices services) : services_(services) {
  // The backend is not checked because nothing in this class uses it.
  Q_ASSERT(services_.prefs && services_.secrets && services_.playbackBlock && services_.storeLock);
}

// Missing, empty, unparsable and non-object entries all give none, so a damaged entry reads like
// one that was never stored.
std::optional<Json> AccountStore::loadObject(const QString& name) const {
  const auto text = prefs().getString(name);
  if (!text || text->isEmpty()) return std::nullopt;
  auto value = parseJson(*text);
  if (!value || !value->is_object()) return std::nullopt;
  return normalizeSessionMap(stringKeyedMap(*value));
}

std::optional<AccountRecord> AccountStore::loadCurrentAccount() const {
  const auto map = loadObject(PreferenceKeys::currentUser);
  if (!map) return std::nullopt;
  return AccountRecord::fromJson(*map, secrets());
}

std::optional<UserInfoResponse> AccountStore::loadUserInfo() const {
  const auto map = loadObject(PreferenceKeys::userData);
  if (!map) return std::nullopt;
  UserInfoResponse response = UserInfoResponse::fromJson(*map);
  response.userInfo.password = revealStoredSecret(secrets(), response.userInfo.password);
  return response;
}

std::optional<QString> AccountStore::loadActiveHost() const {
  const auto text = prefs().getString(PreferenceKeys::activeHost);
  if (!text) return std::nullopt;
  return normalizeServerUrl(*text);
}

std::optional<QString> AccountStore::loadPlayerApiUrl() const {
  const auto text = prefs().getString(PreferenceKeys::playerApiUrl);
  if (!text) return std::nullopt;
  return playerApiUrl(*text);
}

bool AccountStore::isInitialDataLoaded() const {
  return prefs().getBool(PreferenceKeys::initialDataLoaded).value_or(false);
}

void AccountStore::markInitialDataLoaded() const {
  if (!prefs().setBool(PreferenceKeys::initialDataLoaded, true)) throw PreferencesWriteError();
}

QCoro::Task<> AccountStore::runAccountStoreExclusive(std::function<QCoro::Task<>()> task) const {
  AsyncMutex* lock = services_.storeLock;  // outlives the job (composition root)
  auto guard = co_await lock->lock();
  // The captures of a coroutine lambda live in the function object, not in the coroutine it
  // returns. `task` is therefore held by value in this frame, and it and the lock guard both last
  // until the job has finished.
  QCoro::Task<> running = task();
  co_await running;
}

QCoro::Task<> AccountStore::saveLoginResult(AccountLoginResult result,
                                            std::function<bool()> isCurrent) const {
  const AccountStore self = *this;  // `this` may be gone once the lock is ours
  std::function<QCoro::Task<>()> task = [self, result, isCurrent]() -> QCoro::Task<> {
    // Another login may have been made while this one waited for the lock, so the test is asked
    // before anything is written.
    if (isCurrent && !isCurrent()) co_return;
    // A caller that gives no test also asks for a new generation of the playback block state.
    QCoro::Task<> persisting = self.persistLoginResult(result, isCurrent, !isCurrent);
    co_await persisting;
  };
  QCoro::Task<> exclusive = self.runAccountStoreExclusive(std::move(task));
  co_await exclusive;
}

QCoro::Task<> AccountStore::persistLoginResult(AccountLoginResult result, std::function<bool()> isCurrent,
                                               bool startNewGeneration) const {
  if (!result.success || !result.account || !result.userInfo) co_return;
  // Through the stored form, so that the saved type is the effective one.
  const AccountRecord account = AccountRecord::fromJson(result.account->toJson(secrets()), secrets());
  const QString newKey = accountKey(account);
  PreferencesStore& store = prefs();

  // One batch: a crash leaves the old session or the new one, never one account's session
  // mixed with another's server.
  PreferencesStore::Batch batch;
  // currentUser still holds the earlier account at this point, because the batch is committed only
  // near the end.
  if (!store.contains(PreferenceKeys::catalogAccountKey)) {
    // The catalogue already in the database belongs to the account signed in before.
    if (const auto previous = loadCurrentAccount()) {
      batch.set(PreferenceKeys::catalogAccountKey, accountKey(*previous));
    }
  }
  const Json accountMap = normalizeSessionMap(account.toJson(secrets()));
  batch.set(PreferenceKeys::currentUser, dumpJson(accountMap));
  batch.set(PreferenceKeys::userData, dumpJson(storedUserInfoJson(secrets(), *result.userInfo)));
  // An empty host leaves the stored one as it was.
  if (!result.host.isEmpty()) batch.set(PreferenceKeys::activeHost, normalizeServerUrl(result.host));
  if (!result.playerApiUrl.isEmpty())
    batch.set(PreferenceKeys::playerApiUrl, playerApiUrl(result.playerApiUrl));

  Json savedUsers = Json::array();
  if (const auto text = store.getString(PreferenceKeys::savedUsers); text && !text->isEmpty()) {
    if (auto stored = parseJson(*text); stored && stored->is_array()) {
      for (const Json& item : *stored) {
        // Drops the entry for the account now signing in, along with items that are not objects;
        // the new entry is appended after the loop. With users A, B, C and a login as B, the list
        // becomes A, C, B.
        if (!item.is_object() || accountKey(AccountRecord::fromJson(item, secrets())) == newKey) continue;
        Json kept = normalizeSessionMap(item);
        // The return value is not needed, because the whole list is written out again either way.
        reprotectStoredRecord(secrets(), kept);
        savedUsers.push_back(std::move(kept));
      }
    }
  }
  savedUsers.push_back(accountMap);
  batch.set(PreferenceKeys::savedUsers, dumpJson(savedUsers));
  commitOrThrow(store, batch);

  // The session is already committed here; a login that is no longer wanted only skips the
  // unblocking.
  if (isCurrent && !isCurrent()) co_return;
  QCoro::Task<> unblocking = services_.playbackBlock->markAccountUnblocked(account, startNewGeneration);
  co_await unblocking;
}

QCoro::Task<> AccountStore::clearCurrentSession() const {
  // Done before waiting for the lock, so the block state is reset at once even while another job
  // holds the store.
  services_.playbackBlock->resetPlaybackBlockState();
  const AccountStore self = *this;
  std::function<QCoro::Task<>()> task = [self]() -> QCoro::Task<> {
    PreferencesStore::Batch batch;
    // Only the current session goes. The known users, the saved playlists and the catalogue's
    // owner stay for the next login.
    for (const QString& name : {PreferenceKeys::currentUser, PreferenceKeys::userData,
                                PreferenceKeys::activeHost, PreferenceKeys::playerApiUrl}) {
      batch.remove(name);
    }
    commitOrThrow(self.prefs(), batch);
    co_return;
  };
  QCoro::Task<> exclusive = self.runAccountStoreExclusive(std::move(task));
  co_await exclusive;
}

void AccountStore::savePlaylistEntry(const SavedPlaylistInput& input) const {
  const QString playlistName = input.playlistName.trimmed();
  const QString username = input.username.trimmed();
  const QString password = input.password.trimmed();
  const QString portalCode = input.portalCode.trimmed();
  const QString activeHost = normalizeServerUrl(input.serverAddress);
  // legacyProviderCode joins an entry's portalCode, username and activeHost in this same order to
  // find the selected one, so the three parts must equal the texts stored in the entry below.
  const QString selectedKey = portalCode + QLatin1Char('|') + username + QLatin1Char('|') + activeHost;

  Json entry = Json::object();
  entry["playlistName"] = toStdString(playlistName);
  entry["username"] = toStdString(username);
  entry["password"] = toStdString(protectStoredSecret(secrets(), password));
  entry["portalCode"] = toStdString(portalCode);
  entry["accountType"] = looksLikeServerAddress(portalCode) ? "directUrl" : "providerCode";
  entry["activeHost"] = toStdString(activeHost);
  entry["streamType"] = toStdString(input.streamType);
  entry["serverName"] = toStdString(input.serverName);
  entry["serverIcon"] = toStdString(pickServerIcon(input.details));
  entry["themeColorHex"] = toStdString(providerThemeColorHex(input.details));
  entry["darkColorHex"] = toStdString(providerDarkColorHex(input.details));
  entry["expireDate"] = toStdString(input.expireDate);
  entry["serverDetails"] = protectDetailsSecrets(secrets(), input.details);
  const QString entryText = dumpJson(entry);

  QStringList texts;
  bool matched = false;
  for (const QString& text : readSavedPlaylistTexts()) {
    const auto value = parseJson(text);
    if (!value) {
      texts << text;  // not ours to judge: kept as it was
      continue;
    }
    // Text that parses to something other than an object is dropped, unlike text that does not
    // parse.
    if (!value->is_object()) continue;
    // The host takes no part in the match, so saving the same code and user with a new address
    // replaces the entry instead of adding one.
    if (trimmedMemberText(*value, "portalCode") == portalCode &&
        trimmedMemberText(*value, "username") == username) {
      // The first match is replaced where it stands and later matches are dropped: A, X, B, X
      // becomes A, new X, B. With no match the entry goes to the end.
      if (!matched) texts << entryText;
      matched = true;
      continue;
    }
    texts << keptText(secrets(), *value, text);
  }
  if (!matched) texts << entryText;

  // The list is stored as one JSON text whose items are themselves JSON texts.
  // rewriteSavedPlaylists stores a native string list instead, and both readers accept either
  // form.
  Json array = Json::array();
  for (const QString& text : texts) array.push_back(toStdString(text));
  PreferencesStore::Batch batch;
  batch.set(PreferenceKeys::savedPlaylistUsers, dumpJson(array));
  batch.set(PreferenceKeys::selectedUserKey, selectedKey);
  // List and selection are committed together, so the key does not point to an entry that was not
  // saved.
  commitOrThrow(prefs(), batch);
}

// Returns the items undecoded, which lets savePlaylistEntry keep a text it cannot parse. Nothing
// stored, or a value of an unexpected type, gives an empty list.
QStringList AccountStore::readSavedPlaylistTexts() const {
  const auto value = prefs().get(PreferenceKeys::savedPlaylistUsers);
  if (!value) return {};
  if (const auto* list = std::get_if<QStringList>(&*value)) return *list;
  const auto* text = std::get_if<QString>(&*value);
  if (!text || text->trimmed().isEmpty()) return {};
  const auto parsed = parseJson(*text);
  if (!parsed || !parsed->is_array()) return {};
  QStringList out;
  for (const Json& item : *parsed) out << jsonTextOrNull(item);
  return out;
}

QList<Json> AccountStore::readSavedPlaylistMaps() const {
  const auto value = prefs().get(PreferenceKeys::savedPlaylistUsers);
  if (!value) return {};
  Json items = Json::array();
  if (const auto* list = std::get_if<QStringList>(&*value)) {
    // Wraps the native list as JSON strings so that one loop below can decode both stored forms.
    for (const QString& text : *list) items.push_back(toStdString(text));
  } else if (const auto* text = std::get_if<QString>(&*value)) {
    auto parsed = parseJson(*text);
    if (!parsed || !parsed->is_array()) return {};
    items = std::move(*parsed);
  } else {
    return {};
  }

  QList<Json> out;
  for (const Json& item : items) {
    // An item may be an object or a text holding one; an item that yields no object is left out of
    // the result.
    if (item.is_string()) {
      auto decoded = parseJson(toQString(item.get<std::string>()));
      if (decoded && decoded->is_object()) out << std::move(*decoded);
    } else if (item.is_object()) {
      out << item;
    }
  }
  return out;
}

void AccountStore::writeSavedPlaylistTexts(const QStringList& texts) const {
  if (!prefs().setStringList(PreferenceKeys::savedPlaylistUsers, texts)) throw PreferencesWriteError();
}

// Updates the saved entry of the account that just signed in. `code` finds the entry, while the
// account's own provider code is what gets written: for an address the first is the text the check
// used and the second its normalised form.
void AccountStore::rewriteSavedPlaylists(const AccountLoginResult& result, const QString& code) const {
  if (!result.account) return;
  const AccountRecord& account = *result.account;
  const Json details = account.serverDetails.value_or(Json::object());
  const QString providerCode = account.providerCode.value_or(QString());
  const QString expireDate = result.userInfo ? result.userInfo->userInfo.expDate : QString();

  QStringList texts;
  std::optional<QString> selectedKey;
  for (const Json& map : readSavedPlaylistMaps()) {
    const bool matches = trimmedMemberText(map, "username") == account.userName &&
                         trimmedMemberText(map, "portalCode") == code;
    if (!matches) {
      texts << keptText(secrets(), map, dumpJson(map));
      continue;
    }
    // selectedKey is set by the first match, so it also serves as the mark that one was found.
    if (selectedKey) continue;  // later matches are dropped
    // Starts from the stored entry so that members not set below survive the rewrite.
    Json entry = map;
    entry["activeHost"] = toStdString(result.host);
    entry["playlistName"] = toStdString(account.name);
    entry["username"] = toStdString(account.userName);
    entry["password"] = toStdString(protectStoredSecret(secrets(), account.password));
    entry["portalCode"] = toStdString(providerCode);
    entry["serverDetails"] = protectDetailsSecrets(secrets(), details);
    entry["serverName"] = toStdString(account.serverName);
    entry["serverIcon"] = toStdString(detailsIcon(details));
    entry["themeColorHex"] = toStdString(resolveProviderColorHex(details, false));
    entry["darkColorHex"] = toStdString(resolveProviderColorHex(details, true));
    entry["expireDate"] = toStdString(expireDate);
    entry["accountType"] = toStdString(accountTypeName(account.effectiveType()));
    entry["streamType"] = toStdString(account.streamType);
    texts << dumpJson(entry);
    // Built from the values just written to the entry, since a key made from the old code or host
    // would no longer match it.
    selectedKey = providerCode + QLatin1Char('|') + account.userName + QLatin1Char('|') + result.host;
  }

  PreferencesStore::Batch batch;
  batch.set(PreferenceKeys::savedPlaylistUsers, texts);
  // Without a match the earlier selection stands, though the list is still written back with any
  // plain passwords in it protected.
  if (selectedKey) batch.set(PreferenceKeys::selectedUserKey, *selectedKey);
  commitOrThrow(prefs(), batch);
}

}  // namespace torvane

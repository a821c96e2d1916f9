/*
 * Signs a stored account in again and reduces the outcome to one SavedAccess value.
 * checkAccountAccess wraps validateAccountAccess, which settles the provider code, finds the hosts
 * or takes the code as an address, signs in through auth_ and stores the new session through
 * store_. The caller's isCurrent test is asked again after the long waits, so a superseded check
 * stops with `unavailable`. Content state moves first, then the login is saved, and the saved
 * playlists are rewritten last.
 */
#include "accounts/account_access_checker.h"

#include <QDebug>

#include "accounts/account_keys.h"
#include "accounts/backend/provider_payload.h"
#include "accounts/playback_block_state.h"
#include "accounts/server_address.h"
#include "accounts/session_maps.h"
#include "accounts/user_info.h"
#include "platform/async.h"
#include "platform/preferences_store.h"

namespace torvane {

QString savedAccessName(SavedAccess access) {
  switch (access) {
    case SavedAccess::allowed:
      return QStringLiteral("allowed");
    case SavedAccess::blocked:
      return QStringLiteral("blocked");
    case SavedAccess::unavailable:
      return QStringLiteral("unavailable");
    case SavedAccess::invalid:
      return QStringLiteral("invalid");
    case SavedAccess::backendUnavailable:
      return QStringLiteral("backendUnavailable");
  }
  return {};
}

// `services.backend` is dereferenced only when no resolver is given, so it must not be null in
// that case.
AccountAccessChecker::AccountAccessChecker(AccountServices services, std::shared_ptr<AccountAuthClient> auth,
                                           std::optional<ProviderCodeResolver> resolver)
    : auth_(auth ? std::move(auth) : std::make_shared<AccountAuthClient>()),
      resolver_(resolver
                    ? std::move(*resolver)
                    : ProviderCodeResolver(ProviderApiClient(QStringLiteral("windows"), *services.backend))),
      store_(services) {}

QCoro::Task<SavedAccess> AccountAccessChecker::checkAccountAccess(AccountRecord account,
                                                                  AccountCheckOptions options) {
  QCoro::Task<SavedAccess> validating = validateAccountAccess(account, options);
  const SavedAccess result = co_await validating;
  // An expired account arrives here as `blocked` too and is marked the same way. A check that is
  // no longer wanted still returns its answer but leaves the stored flag alone.
  if (result == SavedAccess::blocked && (!options.isCurrent || options.isCurrent())) {
    try {
      QCoro::Task<> marking = store_.services().playbackBlock->markAccountBlocked(account);
      co_await marking;
    } catch (...) {
      // The answer stays `blocked`; the flag (and so the banner) waits for a check that can store it.
      qInfo().noquote() << "Account block could not be stored:" << currentExceptionTypeName();
    }
  }
  co_return result;
}

// Finds the code through the saved playlist that the selected key points to. The key is compared
// with the entry's raw fields joined as code, user and host, for example "P1|u1|H"; user name and
// server must then match the account as well, so a playlist selected for another account does not
// supply its code. With no key stored nothing matches, because a joined text holds at least the
// two bars.
QString AccountAccessChecker::legacyProviderCode(const AccountRecord& account) const {
  const QString selectedKey = store_.prefs().getString(PreferenceKeys::selectedUserKey).value_or(QString());
  const QString userName = account.userName.trimmed();
  const QString server = normalizeServerUrl(account.dnsUrl.value_or(QString()));
  for (const Json& entry : store_.readSavedPlaylistMaps()) {
    const QString joined = jsonTextOrEmpty(entry, "portalCode") + QLatin1Char('|') +
                           jsonTextOrEmpty(entry, "username") + QLatin1Char('|') +
                           jsonTextOrEmpty(entry, "activeHost");
    if (joined != selectedKey) continue;
    if (jsonTextOrEmpty(entry, "username").trimmed() != userName) continue;
    if (normalizeServerUrl(jsonTextOrEmpty(entry, "activeHost")) != server) continue;
    if (const Json* code = jsonPresent(entry, "portalCode")) return toTrimmedString(*code);
    return {};
  }
  return {};
}

void AccountAccessChecker::migrateContentState(const QString& oldKey, const QString& newKey) const {
  PreferencesStore& prefs = store_.prefs();
  const QString& catalogKey = PreferenceKeys::catalogAccountKey;
  const auto catalogOwner = prefs.getString(catalogKey);
  // The catalogue belongs to some other account, so neither its owner nor any content state is
  // touched. A missing owner does not stop the move.
  if (catalogOwner && *catalogOwner != oldKey) return;

  PreferencesStore::Batch batch;
  const QString& prefix = PreferenceKeys::accountContentStatePrefix;
  if (oldKey != newKey) {
    const auto oldState = prefs.getString(prefix + oldKey);
    // State already kept under the new key wins, and the old entry stays in place.
    if (oldState && !prefs.contains(prefix + newKey)) batch.set(prefix + newKey, *oldState);
  }
  batch.set(catalogKey, newKey);
  if (!prefs.commit(batch)) throw PreferencesWriteError();
}

QCoro::Task<SavedAccess> AccountAccessChecker::validateAccountAccess(AccountRecord account,
                                                                     AccountCheckOptions options) {
  const auto stillWanted = [&options]() { return !options.isCurrent || options.isCurrent(); };
  try {
    // The preference is read only when the record has no code at all; a code that is present but
    // blank stays blank here.
    QString code = account.providerCode ? account.providerCode->trimmed()
                                        : store_.prefs()
                                              .getString(QString::fromLatin1(kLegacyPortalCodeKey))
                                              .value_or(QString())
                                              .trimmed();

    // An account entered by address can become a provider-code account here, which changes its
    // accountKey from a "direct:" to a "provider:" identity. migrateContentState carries the state
    // across that change.
    if (options.migrateLegacy && (code.isEmpty() || looksLikeServerAddress(code))) {
      if (const QString legacy = legacyProviderCode(account); !legacy.isEmpty()) code = legacy;
    }

    const QString userName = account.userName.trimmed();
    const QString password = account.password.trimmed();
    if (code.isEmpty() || userName.isEmpty() || password.isEmpty()) co_return SavedAccess::invalid;

    const bool direct = looksLikeServerAddress(code);
    Json details = account.serverDetails.value_or(Json::object());
    if (!direct) {
      const ProviderLookupResult lookup = co_await resolver_.lookupProviderCode(code, options.allowRefresh);
      if (!lookup.isSuccess()) co_return SavedAccess::backendUnavailable;
      details = lookup.details();
    }
    if (!stillWanted()) co_return SavedAccess::unavailable;

    AccountLoginResult login;
    if (direct) {
      login = co_await loginWithDirectUrl(*auth_, code, userName, password, account.name, details,
                                          account.streamType);
    } else {
      Json hosts = Json::object();
      // A "Hosts" value that is not an object is passed over and "hosts" is tried. With neither,
      // the empty map yields no candidates and the check ends as `invalid`.
      for (const char* name : {"Hosts", "hosts"}) {
        if (const Json* value = jsonMember(details, name); value && value->is_object()) {
          hosts = toStringMap(*value);
          break;
        }
      }
      QString serverName = account.serverName;
      for (const char* name : {"Name", "name"}) {
        if (const Json* value = jsonPresent(details, name)) {
          serverName = jsonText(*value).value_or(QString());
          break;
        }
      }
      LoginRequest request{userName, password, account.name, code, details, serverName, account.streamType};
      login = co_await loginOverProviderHosts(*auth_, hosts, std::move(request), account.dnsUrl);
    }

    // Has to come before the success test: a blocked result also has success false and would
    // otherwise be answered as `invalid`.
    if (login.blocked) co_return SavedAccess::blocked;
    if (!login.success || !login.userInfo || !login.account) co_return SavedAccess::invalid;
    if (expDatePassed(login.userInfo->userInfo.expDate)) co_return SavedAccess::blocked;
    if (!stillWanted()) co_return SavedAccess::unavailable;

    // Runs before the save because persistLoginResult fills in a missing catalogue owner from the
    // previous current account; by then the owner set here is in place.
    if (options.migrateLegacy && !direct)
      migrateContentState(accountKey(account), accountKey(*login.account));

    co_await store_.saveLoginResult(login, options.isCurrent);
    if (!stillWanted()) co_return SavedAccess::unavailable;

    // `code` is the code this check used, matched against the saved entries; for an address it can
    // differ from the normalised code in the new account.
    store_.rewriteSavedPlaylists(login, code);
    co_return SavedAccess::allowed;
  } catch (...) {
    qInfo().noquote() << "Account check failed:" << currentExceptionTypeName();
  }
  co_return SavedAccess::unavailable;
}

}  // namespace torvane

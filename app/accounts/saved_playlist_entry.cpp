/*
 * Converts a saved playlist between its stored JSON and the in-memory entry. Reading reveals the
 * password and the secrets inside the server details, then works out the two colours from those
 * details; writing protects the secrets again. Both directions therefore need a SecretProtector.
 */
#include "accounts/saved_playlist_entry.h"

#include "accounts/account_keys.h"
#include "accounts/provider_branding.h"
#include "accounts/session_maps.h"
#include "accounts/stored_secret.h"

namespace torvane {

SavedPlaylistEntry SavedPlaylistEntry::fromJson(const Json& map, const SecretProtector& secrets) {
  SavedPlaylistEntry entry;
  entry.playlistName = jsonTextOrEmpty(map, "playlistName");
  entry.username = jsonTextOrEmpty(map, "username");
  entry.password = revealStoredSecret(secrets, jsonTextOrEmpty(map, "password"));
  entry.portalCode = jsonTextOrEmpty(map, "portalCode");
  entry.activeHost = jsonTextOrEmpty(map, "activeHost");
  entry.streamType = jsonTextOrEmpty(map, "streamType");
  entry.serverName = jsonTextOrEmpty(map, "serverName");
  entry.serverIcon = jsonTextOrEmpty(map, "serverIcon");
  entry.expireDate = jsonTextOrEmpty(map, "expireDate");
  const Json* details = jsonMember(map, "serverDetails");
  // Runs from the inside out: the details are coerced to a map, branded with the portal code, then
  // their secrets are revealed. `portalCode` must be read before this point.
  entry.serverDetails = revealDetailsSecrets(
      secrets, applyDirectUrlBranding(coerceDetailsMap(details ? *details : Json()), entry.portalCode));
  if (const Json* type = jsonMember(map, "accountType")) entry.accountType = parseAccountType(*type);
  // The stored colour is only the fallback here, so a valid colour in the details wins over the
  // saved one. This needs `serverDetails` to be filled first.
  entry.themeColorHex = providerThemeColorHex(entry.serverDetails, jsonTextOrEmpty(map, "themeColorHex"));
  entry.darkColorHex = providerDarkColorHex(entry.serverDetails, jsonTextOrEmpty(map, "darkColorHex"));
  return entry;
}

Json SavedPlaylistEntry::toJson(const SecretProtector& secrets) const {
  Json out = Json::object();
  out["playlistName"] = toStdString(playlistName);
  out["username"] = toStdString(username);
  out["password"] = toStdString(protectStoredSecret(secrets, password));
  out["portalCode"] = toStdString(portalCode);
  // Writes the type even when it was unset and isDirect() judged it from the portal code, so an
  // entry loaded without a type has one after its next save.
  out["accountType"] = isDirect() ? "directUrl" : "providerCode";
  out["activeHost"] = toStdString(activeHost);
  out["streamType"] = toStdString(streamType);
  out["serverName"] = toStdString(serverName);
  out["serverIcon"] = toStdString(serverIcon);
  out["themeColorHex"] = toStdString(themeColorHex);
  out["darkColorHex"] = toStdString(darkColorHex);
  out["expireDate"] = toStdString(expireDate);
  out["serverDetails"] = protectDetailsSecrets(secrets, serverDetails);
  return out;
}

QString SavedPlaylistEntry::toJsonText(const SecretProtector& secrets) const {
  return dumpJson(toJson(secrets));
}

bool SavedPlaylistEntry::isDirect() const {
  if (accountType) return *accountType == AccountType::directUrl;
  return looksLikeServerAddress(portalCode);
}

}  // namespace torvane

/*
 * Converts an account between its in-memory form, where secrets are plain, and its stored JSON
 * form, where they are protected. fromJson and toJson are meant to be used as a pair with the same
 * SecretProtector. Reading is lenient: missing members leave the defaults and odd values are
 * dropped or emptied, whereas writing puts out the full set of members each time.
 */
#include "accounts/account_record.h"

#include "accounts/account_keys.h"
#include "accounts/provider_branding.h"
#include "accounts/server_address.h"
#include "accounts/session_maps.h"
#include "accounts/stored_secret.h"

namespace torvane {

QString accountTypeName(AccountType type) {
  return type == AccountType::directUrl ? QStringLiteral("directUrl") : QStringLiteral("providerCode");
}

std::optional<AccountType> parseAccountType(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string& name = value.get_ref<const std::string&>();
  if (name == "directUrl") return AccountType::directUrl;
  if (name == "providerCode") return AccountType::providerCode;
  return std::nullopt;
}

namespace {

QString trimmedText(const Json& map, const char* key) {
  return jsonTextOrEmpty(map, key).trimmed();
}

// Keeps "absent" apart from "empty": no value gives none, while a value that has no text form
// gives an empty string.
std::optional<QString> optionalText(const Json& map, const char* key) {
  const Json* value = jsonPresent(map, key);
  if (!value) return std::nullopt;
  return jsonText(*value).value_or(QString());
}

Json optionalJson(const std::optional<QString>& text) {
  return text ? Json(toStdString(*text)) : Json(nullptr);
}

}  // namespace

AccountRecord AccountRecord::fromJson(const Json& map, const SecretProtector& secrets) {
  AccountRecord record;
  record.name = trimmedText(map, "name");
  record.userName = trimmedText(map, "userName");
  record.password = revealStoredSecret(secrets, trimmedText(map, "password"));
  record.serverName = trimmedText(map, "serverName");
  if (const Json* details = jsonMember(map, "serverDetails"); details && details->is_object()) {
    record.serverDetails = revealDetailsSecrets(secrets, *details);
  }
  if (auto dns = optionalText(map, "dnsUrl")) record.dnsUrl = normalizeServerUrl(*dns);
  // Only a JSON true selects the account; a text such as "true" or a number reads as false.
  if (const Json* selected = jsonMember(map, "selected"))
    record.selected = selected->is_boolean() && selected->get<bool>();
  if (auto code = optionalText(map, "providerCode")) record.providerCode = code->trimmed();
  if (const Json* type = jsonMember(map, "accountType")) record.accountType = parseAccountType(*type);
  if (auto stream = optionalText(map, "streamType")) record.streamType = stream->trimmed();
  // The name expireDate is a fallback for reading; toJson writes the value back as expiration.
  if (auto expiration = optionalText(map, "expiration")) {
    record.expiration = *expiration;
  } else if (auto expireDate = optionalText(map, "expireDate")) {
    record.expiration = *expireDate;
  }
  return record;
}

Json AccountRecord::toJson(const SecretProtector& secrets) const {
  const Json details = serverDetails.value_or(Json::object());
  Json out = Json::object();
  out["name"] = toStdString(name);
  out["userName"] = toStdString(userName);
  out["password"] = toStdString(protectStoredSecret(secrets, password));
  out["serverName"] = toStdString(serverName);
  out["serverDetails"] = serverDetails ? protectDetailsSecrets(secrets, *serverDetails) : Json(nullptr);
  out["dnsUrl"] = optionalJson(dnsUrl);
  out["selected"] = selected;
  out["providerCode"] = optionalJson(providerCode);
  // Writes the worked-out type, so a record without one gains it after a round trip. The code
  // "abc" gives providerCode, while "host:80" contains a colon and gives directUrl.
  out["accountType"] = toStdString(accountTypeName(effectiveType()));
  out["streamType"] = toStdString(streamType);
  out["expiration"] = toStdString(expiration);
  // The icon and both colours are derived from the details on each write. fromJson does not read
  // them back, so a change made only to these members is lost.
  out["serverIcon"] = toStdString(detailsIcon(details));
  out["themeColorHex"] = toStdString(providerThemeColorHex(details));
  out["darkColorHex"] = toStdString(providerDarkColorHex(details));
  return out;
}

AccountType AccountRecord::effectiveType() const {
  if (accountType) return *accountType;
  // A provider code that is set but empty still takes precedence over dnsUrl here, and the result
  // is then providerCode.
  const QString address = providerCode ? *providerCode : dnsUrl.value_or(QString());
  return looksLikeServerAddress(address) ? AccountType::directUrl : AccountType::providerCode;
}

}  // namespace torvane

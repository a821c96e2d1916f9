#pragma once

#include <QString>
#include <optional>

#include "platform/json.h"

namespace torvane {

class SecretProtector;

// How an account was entered. Stored by name.
enum class AccountType { directUrl, providerCode };
QString accountTypeName(AccountType type);
// "directUrl" / "providerCode"; anything else (also a non-text) gives none.
std::optional<AccountType> parseAccountType(const Json& value);

// The signed-in account. In memory the password (and the provider's adminPassword inside
// serverDetails) is plain; the stored form (`toJson`) holds them protected.
struct AccountRecord {
  QString name;  // playlist name shown to the user
  QString userName;
  QString password;
  QString serverName;
  std::optional<Json> serverDetails;  // provider details (an object), or none
  std::optional<QString> dnsUrl;      // normalised server address
  bool selected = false;
  std::optional<QString> providerCode;     // for a direct account: its normalised address
  std::optional<AccountType> accountType;  // none in records made by a login
  QString streamType = QStringLiteral("m3u_plus");
  QString expiration;  // exp_date, seconds since the epoch as text

  // Lenient read of a stored map: texts trimmed, a stored plain password accepted.
  static AccountRecord fromJson(const Json& map, const SecretProtector& secrets);
  // The 14-key stored form with the password protected. Throws SecretProtectionError when the
  // password cannot be protected.
  Json toJson(const SecretProtector& secrets) const;
  // accountType when set; else directUrl when the provider code (or, without one, dnsUrl)
  // looks like a server address, else providerCode.
  AccountType effectiveType() const;

  bool operator==(const AccountRecord&) const = default;
};

}  // namespace torvane

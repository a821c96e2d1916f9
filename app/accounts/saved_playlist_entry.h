#pragma once

#include <QString>
#include <optional>

#include "accounts/account_record.h"
#include "platform/json.h"

namespace torvane {

// One saved playlist (an item of `saved_playlist_users`). Texts keep their surrounding blanks;
// the password is plain in memory and protected in the stored form.
struct SavedPlaylistEntry {
  QString playlistName;
  QString username;
  QString password;
  QString portalCode;  // provider code, or a direct account's server address
  QString activeHost;
  QString streamType;
  QString serverName;
  QString serverIcon;
  QString themeColorHex;
  QString darkColorHex;
  QString expireDate;
  Json serverDetails = Json::object();  // never none
  std::optional<AccountType> accountType;

  static SavedPlaylistEntry fromJson(const Json& map, const SecretProtector& secrets);
  // The 13-key stored form. Throws SecretProtectionError when the password cannot be protected.
  Json toJson(const SecretProtector& secrets) const;
  QString toJsonText(const SecretProtector& secrets) const;
  bool isDirect() const;

  bool operator==(const SavedPlaylistEntry&) const = default;
};

}  // namespace torvane

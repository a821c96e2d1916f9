#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "accounts/account_record.h"

namespace torvane {

// What the home screen's header shows of the current account and its provider.
struct HomeHeader {
  QString userName;  // the account's name, empty without an account
  QString title = QStringLiteral("Torvane");
  std::optional<quint32> darkColor;   // 0xAARRGGBB of the provider's dark colour, when it parses
  std::optional<quint32> themeColor;  // likewise its theme colour
  QString logoUrl;                    // empty for a direct-URL account or without an icon

  bool operator==(const HomeHeader&) const = default;
};

// Reads the header from the account (none: no account). The colour map is the details'
// `Colors`, else `colors`; its `Dark` (else `dark`) and `Theme` (else `theme`) entries are read
// with parseHexColor. A direct-URL account is titled "Torvane" and shows no logo.
HomeHeader readHomeHeader(const std::optional<AccountRecord>& account);

}  // namespace torvane

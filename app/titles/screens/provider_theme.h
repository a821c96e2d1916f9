#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "accounts/account_record.h"

namespace torvane {

// The provider's colours and logo as the grids and details pages read them from the account's
// provider details: Colors/colors → Dark/dark and Theme/theme through parseHexColor, Icon/icon.
struct ProviderTheme {
  std::optional<QColor> dark;
  std::optional<QColor> theme;
  QString logoUrl;
};

ProviderTheme readProviderTheme(const std::optional<AccountRecord>& account);

}  // namespace torvane

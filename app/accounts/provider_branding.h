#pragma once

#include <QString>
#include <optional>

#include "platform/json.h"

// applyDirectUrlBranding, chooseServerDisplayName and pickServerIcon live with the provider
// details readers of the backend client.
#include "accounts/backend/provider_details.h"

namespace torvane {

// The product name, used where a provider has no usable display name.
inline constexpr char kProductName[] = "Torvane";

// The first colour text among the details' candidates (an optional "#" or "0x", then 6 or 8 hex
// digits), trimmed with prefix and case kept; else the fallback when it is a colour; else empty.
// Theme candidates: Colors/colors → Theme/theme, then themeColor, theme_color, mainColor,
// main_color, primaryColor, primary_color. Dark: Colors/colors → Dark/dark, then darkColor,
// dark_color, backgroundColor, background_color.
QString resolveProviderColorHex(const Json& details, bool dark, const QString& fallback = {});
QString providerThemeColorHex(const Json& details, const QString& fallback = {});
QString providerDarkColorHex(const Json& details, const QString& fallback = {});

// The details' `Icon`, else `icon` (text form), else empty.
QString detailsIcon(const Json& details);

}  // namespace torvane

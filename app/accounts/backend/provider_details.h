#pragma once

#include <QString>
#include <initializer_list>
#include <optional>

#include "core/hex_color.h"  // parseHexColor, the colour reader of the details
#include "platform/json.h"

namespace torvane {

// The provider data of a backend answer to the ordered details map the app stores with an account
// (keys: Ads, Hosts, hosts, Colors, colors, Links, Icon, Offers, Information, allowDownload, Name,
// name, DefaultAndroidPlayer, code, notifications, expire; null values left out). None when the
// data has no usable host.
std::optional<Json> normalizeProviderDetails(const Json& data, const QString& code);

// Details readers (pure).
Json extractProviderHosts(const Json& details);   // `hosts`, else `Hosts`; an object (may be empty)
QString providerServerName(const Json& details);  // `Name`, else `name`, else empty
QString pickServerIcon(const Json& details);      // image, Image, icon, Icon, logo, Logo
QString chooseServerDisplayName(const Json& details, const QString& providerCode,
                                const std::optional<QString>& savedServerName, const QString& serverAddress);
Json applyDirectUrlBranding(const Json& details, const QString& address);

// Value readers (pure, lenient).
std::optional<Json> asStringKeyedMap(const Json& value);
std::optional<QString> nonEmptyStringOrNull(const Json& value);
std::optional<bool> parseLenientBool(const Json& value);
std::optional<QString> firstNonEmptyString(std::initializer_list<const Json*> values);
Json nonEmptyStringMap(const Json& value);
Json normalizeProviderAds(const Json& value);
Json normalizeProviderNotifications(const Json& value);

}  // namespace torvane

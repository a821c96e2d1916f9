/*
 * Turns an account's server details JSON into the two theme colours and the logo address. Whatever
 * is absent or unreadable leaves its field at the default, so one bad value never costs the
 * others.
 */
#include "titles/screens/provider_theme.h"

#include "core/hex_color.h"
#include "platform/json.h"

namespace torvane {

namespace {

// The second spelling is tried only when the first key is absent, not when its value is unusable.
// The result points into `map` and lives no longer than it.
const Json* member(const Json& map, const char* first, const char* second) {
  if (!map.is_object()) return nullptr;
  if (auto it = map.find(first); it != map.end()) return &*it;
  if (auto it = map.find(second); it != map.end()) return &*it;
  return nullptr;
}

std::optional<QColor> colorOf(const Json& colors, const char* first, const char* second) {
  const Json* value = member(colors, first, second);
  if (!value) return std::nullopt;
  const auto parsed = parseHexColor(jsonText(*value));
  if (!parsed) return std::nullopt;
  // fromRgba keeps the parsed alpha; QColor's constructor from a QRgb would drop it.
  return QColor::fromRgba(*parsed);
}

}  // namespace

ProviderTheme readProviderTheme(const std::optional<AccountRecord>& account) {
  ProviderTheme theme;
  if (!account || !account->serverDetails || !account->serverDetails->is_object()) return theme;
  const Json& details = *account->serverDetails;
  if (const Json* colors = member(details, "Colors", "colors"); colors && colors->is_object()) {
    theme.dark = colorOf(*colors, "Dark", "dark");
    theme.theme = colorOf(*colors, "Theme", "theme");
  }
  if (const Json* icon = member(details, "Icon", "icon")) theme.logoUrl = jsonText(*icon).value_or(QString());
  return theme;
}

}  // namespace torvane

/*
 * Picks a provider's theme or dark colour, and its icon text, out of a loosely shaped details
 * object. Both colour functions share one search and differ only in their key lists: grouped
 * colours first, then flat keys, then the caller's fallback. An unusable colour moves the search
 * on instead of ending it.
 */
#include "accounts/provider_branding.h"

#include <QRegularExpression>
#include <vector>

#include "accounts/session_maps.h"

namespace torvane {

namespace {

std::optional<QString> colorText(const Json* value) {
  // The anchors demand exactly 6 or 8 digits after the prefix: `#abcdef` and `0xFF112233` match,
  // `#fff` does not.
  static const QRegularExpression pattern(QStringLiteral("^(?:#|0x)?(?:[0-9a-f]{6}|[0-9a-f]{8})$"),
                                          QRegularExpression::CaseInsensitiveOption);
  if (!value || !value->is_string()) return std::nullopt;
  const QString text = toQString(value->get<std::string>()).trimmed();
  if (!pattern.match(text).hasMatch()) return std::nullopt;
  return text;
}

}  // namespace

QString resolveProviderColorHex(const Json& details, bool dark, const QString& fallback) {
  static const std::vector<const char*> darkGroupKeys{"Dark", "dark"};
  static const std::vector<const char*> themeGroupKeys{"Theme", "theme"};
  static const std::vector<const char*> darkKeys{"darkColor", "dark_color", "backgroundColor",
                                                 "background_color"};
  static const std::vector<const char*> themeKeys{"themeColor", "theme_color",  "mainColor",
                                                  "main_color", "primaryColor", "primary_color"};
  for (const char* group : {"Colors", "colors"}) {
    const Json* colors = jsonMember(details, group);
    if (!colors || !colors->is_object()) continue;
    for (const char* key : dark ? darkGroupKeys : themeGroupKeys) {
      if (auto color = colorText(jsonMember(*colors, key))) return *color;
    }
  }
  for (const char* key : dark ? darkKeys : themeKeys) {
    if (auto color = colorText(jsonMember(details, key))) return *color;
  }
  // Wrapped as JSON so that the fallback gets the same trimming and pattern check as the details'
  // own values.
  const Json fallbackJson = toStdString(fallback);
  return colorText(&fallbackJson).value_or(QString());
}

QString providerThemeColorHex(const Json& details, const QString& fallback) {
  return resolveProviderColorHex(details, false, fallback);
}

QString providerDarkColorHex(const Json& details, const QString& fallback) {
  return resolveProviderColorHex(details, true, fallback);
}

QString detailsIcon(const Json& details) {
  for (const char* key : {"Icon", "icon"}) {
    // The first key found present decides: if its value has no text form, the result is empty and
    // the next key is not tried.
    if (const Json* icon = jsonPresent(details, key)) return jsonText(*icon).value_or(QString());
  }
  return {};
}

}  // namespace torvane

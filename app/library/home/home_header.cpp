/*
 * Builds the home header's user name, colours, title and logo from an account record and its JSON
 * server details. A missing account, or details that are not an object, become an empty object, so
 * the lookups after that need no case of their own. The key lists put the capitalised spelling
 * first, and it wins when both are set.
 */
#include "library/home/home_header.h"

#include "accounts/provider_branding.h"
#include "accounts/session_maps.h"
#include "core/hex_color.h"

namespace torvane {

namespace {

// The first of `keys` that is present and not null.
const Json* firstPresent(const Json& map, std::initializer_list<const char*> keys) {
  // A null does not end the search: with Dark null and dark set, the value of dark is returned.
  for (const char* key : keys) {
    if (const Json* value = jsonPresent(map, key)) return value;
  }
  return nullptr;
}

std::optional<quint32> colorOf(const Json* colors, std::initializer_list<const char*> keys) {
  // A null pointer means that no colour map was found; a map of another JSON type also counts as
  // no colour.
  if (!colors || !colors->is_object()) return std::nullopt;
  const Json* value = firstPresent(*colors, keys);
  if (!value) return std::nullopt;
  return parseHexColor(jsonText(*value));
}

}  // namespace

HomeHeader readHomeHeader(const std::optional<AccountRecord>& account) {
  // Held as a local because colors and logo point into it and are read further down.
  const Json details = account && account->serverDetails && account->serverDetails->is_object()
                           ? *account->serverDetails
                           : Json::object();
  const Json* colors = firstPresent(details, {"Colors", "colors"});
  const Json* logo = firstPresent(details, {"Icon", "icon"});
  const bool direct = account && account->effectiveType() == AccountType::directUrl;

  HomeHeader header;
  header.darkColor = colorOf(colors, {"Dark", "dark"});
  header.themeColor = colorOf(colors, {"Theme", "theme"});
  if (account) header.userName = account->name;
  if (direct) {
    header.title = QString::fromLatin1(kProductName);
  } else {
    const std::optional<QString> serverName =
        account ? std::optional<QString>(account->serverName) : std::nullopt;
    header.title =
        chooseServerDisplayName(details, account ? account->providerCode.value_or(QString()) : QString(),
                                serverName, account ? account->dnsUrl.value_or(QString()) : QString());
    if (logo) header.logoUrl = jsonText(*logo).value_or(QString());
  }
  return header;
}

}  // namespace torvane

/*
 * Turns loosely shaped provider data into the fixed details map and reads values back from such
 * maps. The helpers pick a value by one of several key spellings, orNull makes a missing one a
 * JSON null, and the lenient value readers then decide whether it is usable, so the callers need
 * no pointer checks. normalizeProviderDetails combines them and fills gaps with defaults. The
 * readers at the end accept several spellings too, and choose a display name or put fixed colours
 * on a copy.
 */
#include "accounts/backend/provider_details.h"

#include <QRegularExpression>
#include <QUrl>

#include "accounts/backend/backend_log.h"

namespace torvane {
namespace {

const QString kDefaultName = QStringLiteral("Torvane");

// object[key] when the object has it and it is not null.
const Json* member(const Json& object, const char* key) {
  // A parent that is not an object counts as a missing key, so lookups can be chained through
  // orNull. The pointer returned points into `object` and lives no longer than it.
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

// The first of the keys present with a non-null value ("`Hosts`, else `hosts`").
const Json* firstPresent(const Json& object, std::initializer_list<const char*> keys) {
  // Presence decides, not content: with an empty `Hosts` and a filled `hosts`, the empty one is
  // taken.
  for (const char* key : keys) {
    if (const Json* value = member(object, key)) return value;
  }
  return nullptr;
}

const Json& orNull(const Json* value) {
  // Static, because the function returns a reference that must stay valid after the call.
  static const Json null;
  return value ? *value : null;
}

Json text(const QString& value) {
  return toStdString(value);
}

// Unlike firstPresent this passes over blank values: {"Dark": " ", "dark": "#111111"} gives
// "#111111".
QString firstTextOr(const Json& object, std::initializer_list<const char*> keys, const QString& fallback) {
  for (const char* key : keys) {
    if (auto value = nonEmptyStringOrNull(orNull(member(object, key)))) return *value;
  }
  return fallback;
}

// As firstTextOr, but with none instead of a fallback, so that the caller can leave the key out.
std::optional<QString> firstText(const Json& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (auto value = nonEmptyStringOrNull(orNull(member(object, key)))) return value;
  }
  return std::nullopt;
}

}  // namespace

// ---- Value readers ----

std::optional<Json> asStringKeyedMap(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  return value;  // nlohmann object keys are texts already
}

std::optional<QString> nonEmptyStringOrNull(const Json& value) {
  const std::optional<QString> form = jsonText(value);
  if (!form) return std::nullopt;
  QString trimmed = form->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// None means "not readable as a flag" and leaves the default to the caller: " YES " is true, 2 is
// true, "off" and null are none.
std::optional<bool> parseLenientBool(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<qint64>() != 0;
  if (value.is_number_unsigned()) return value.get<quint64>() != 0;
  if (value.is_number_float()) return value.get<double>() != 0.0;
  if (value.is_string()) {
    const QString word = toQString(value.get<std::string>()).trimmed().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("1") || word == QLatin1String("yes"))
      return true;
    if (word == QLatin1String("false") || word == QLatin1String("0") || word == QLatin1String("no"))
      return false;
  }
  return std::nullopt;
}

std::optional<QString> firstNonEmptyString(std::initializer_list<const Json*> values) {
  for (const Json* value : values) {
    // Null pointers are skipped, so results of optional lookups can be passed in unchecked.
    if (!value) continue;
    if (auto result = nonEmptyStringOrNull(*value)) return result;
  }
  return std::nullopt;
}

// Blank entries are dropped and the others trimmed: {"a": " x ", "b": ""} becomes {"a": "x"}.
// Anything but an object gives an empty map.
Json nonEmptyStringMap(const Json& value) {
  Json map = Json::object();
  if (!value.is_object()) return map;
  for (const auto& [key, entry] : value.items()) {
    if (auto textValue = nonEmptyStringOrNull(entry)) map[key] = text(*textValue);
  }
  return map;
}

Json normalizeProviderAds(const Json& value) {
  Json ads = Json::object();
  if (!value.is_object()) return ads;
  for (const auto& [key, entry] : value.items()) {
    if (!entry.is_object()) continue;
    // Built anew, so an ad has exactly these two keys whatever else the entry carried.
    Json ad = Json::object();
    ad["ImageLink"] = text(jsonTextOrEmpty(entry, "ImageLink"));
    ad["Link"] = text(jsonTextOrEmpty(entry, "Link"));
    ads[key] = std::move(ad);
  }
  return ads;
}

Json normalizeProviderNotifications(const Json& value) {
  Json list = Json::array();
  if (!value.is_array() && !value.is_object()) return list;
  for (const Json& entry : value) {  // the elements of a list, the values of an object
    // Entries are copied unchanged; when the source is an object its keys are lost.
    if (entry.is_object()) list.push_back(entry);
  }
  return list;
}

// ---- The details map ----

std::optional<Json> normalizeProviderDetails(const Json& data, const QString& code) {
  const Json hosts = nonEmptyStringMap(orNull(firstPresent(data, {"Hosts", "hosts"})));
  // The one case without a result; every other gap below gets a default or leaves its key out.
  if (hosts.empty()) return std::nullopt;

  const Json colorSource =
      asStringKeyedMap(orNull(firstPresent(data, {"Colors", "colors"}))).value_or(Json::object());
  // The values are not checked to be colours: any text that is not blank replaces the default.
  Json colors = Json::object();
  colors["Dark"] = text(firstTextOr(colorSource, {"Dark", "dark"}, QStringLiteral("#000000")));
  colors["Theme"] = text(firstTextOr(colorSource, {"Theme", "theme"}, QStringLiteral("#BED862")));
  // Written as `Lable` only; `Label` and `label` are accepted as input spellings.
  colors["Lable"] = text(firstTextOr(colorSource, {"Lable", "Label", "label"}, QStringLiteral("#FFFFFF")));
  colors["Bright"] = text(firstTextOr(colorSource, {"Bright", "bright"}, QStringLiteral("#FFFFFF")));

  // The Android flag wins when it is readable, otherwise the general one decides, and with neither
  // the download is allowed. "no" beside allowDownload = true gives false.
  std::optional<bool> allowDownload = parseLenientBool(orNull(member(data, "allowDownloadAndroid")));
  if (!allowDownload) allowDownload = parseLenientBool(orNull(member(data, "allowDownload")));
  const bool downloadAllowed = allowDownload.value_or(true);

  const Json info =
      asStringKeyedMap(orNull(firstPresent(data, {"Information", "information"}))).value_or(Json::object());
  Json information = Json::object();
  information["adminUser"] = text(firstTextOr(info, {"adminUser"}, {}));
  information["isClosed"] = text(firstTextOr(info, {"isClosed"}, {}));
  information["isCode"] = text(firstTextOr(info, {"isCode"}, {}));
  // A text given in the information map goes before the flag, which is only the fallback here.
  information["Download"] =
      text(firstTextOr(info, {"Download"}, downloadAllowed ? QStringLiteral("yes") : QStringLiteral("no")));
  information["adminPassword"] = text(firstTextOr(info, {"adminPassword"}, {}));
  // A given text is kept in its own words; only the flag is turned into yes or no. With neither,
  // the key stays out.
  if (auto dns = firstText(info, {"can_select_dns"})) {
    information["can_select_dns"] = text(*dns);
  } else if (auto allowDns = parseLenientBool(orNull(member(data, "allowDns")))) {
    information["can_select_dns"] = *allowDns ? "yes" : "no";
  }
  // The first user agent that is given at all wins, even when it is blank.
  const Json* userAgent = member(orNull(member(data, "config")), "user_agent");
  if (!userAgent) userAgent = member(info, "user_agent");
  if (!userAgent) userAgent = member(data, "userAgent");
  // A blank winner leaves the key out and does not fall back: a blank config.user_agent hides a
  // filled `userAgent`.
  if (userAgent) {
    if (auto agent = nonEmptyStringOrNull(*userAgent)) information["user_agent"] = text(*agent);
  }

  const QString name = firstTextOr(data, {"Name", "name"}, kDefaultName);

  Json details = Json::object();
  details["Ads"] = normalizeProviderAds(orNull(firstPresent(data, {"Ads", "ads"})));
  // Hosts, colours and name are stored under both spellings, so readers of either one find the
  // same value.
  details["Hosts"] = hosts;
  details["hosts"] = hosts;
  details["Colors"] = colors;
  details["colors"] = colors;
  details["Links"] = nonEmptyStringMap(orNull(firstPresent(data, {"Links", "links"})));
  details["Icon"] = text(firstTextOr(data, {"Icon", "icon"}, {}));
  details["Offers"] = nonEmptyStringMap(orNull(firstPresent(data, {"Offers", "offers"})));
  details["Information"] = std::move(information);
  details["allowDownload"] = downloadAllowed;
  details["Name"] = text(name);
  details["name"] = text(name);
  if (auto player = firstText(data, {"DefaultAndroidPlayer", "androidPlayer", "defaultVideoPlayer"})) {
    details["DefaultAndroidPlayer"] = text(*player);
  }
  // Taken from the lookup, not from the answer's data.
  details["code"] = text(code.trimmed());
  details["notifications"] = normalizeProviderNotifications(orNull(member(data, "notifications")));
  if (auto expire = nonEmptyStringOrNull(orNull(member(data, "expire")))) details["expire"] = text(*expire);
  return details;
}

// ---- Details readers ----

Json extractProviderHosts(const Json& details) {
  const Json* hosts = firstPresent(details, {"hosts", "Hosts"});
  // Only the first spelling present is looked at: when `hosts` is there but no object, `Hosts` is
  // not tried.
  if (hosts && hosts->is_object()) {
    backendLog(QStringLiteral("✅ Extracted hosts count: %1").arg(hosts->size()));
    return *hosts;
  }
  backendLog(QStringLiteral("❌ No hosts found in server details"));
  return Json::object();
}

QString providerServerName(const Json& details) {
  return jsonText(orNull(firstPresent(details, {"Name", "name"}))).value_or(QString());
}

// The first key with a non-null value wins, even when its text is blank. A map from
// normalizeProviderDetails has only `Icon` of these.
QString pickServerIcon(const Json& details) {
  return jsonText(orNull(firstPresent(details, {"image", "Image", "icon", "Icon", "logo", "Logo"})))
      .value_or(QString());
}

// Tries `Name`, `name` and then the saved name, and takes the first that is not blank, not the
// provider code and does not look like an address. When all fail, the default name is returned.
QString chooseServerDisplayName(const Json& details, const QString& providerCode,
                                const std::optional<QString>& savedServerName, const QString& serverAddress) {
  QString host;
  {
    const QString address = serverAddress.trimmed();
    // Without a scheme QUrl would read "example.com:8080" as scheme and path. Only the host is
    // used afterwards, so the prefix has no other effect.
    const QUrl url(address.contains(QStringLiteral("://")) ? address : QStringLiteral("http://") + address);
    if (url.isValid()) host = url.host().toLower();
  }

  // Searches the whole name, so "Sport.TV" is rejected for its inner dot, while "St. Mary" passes
  // because a space follows the dot.
  static const QRegularExpression hostLike(
      QStringLiteral(
          R"(://|www\.|\b(?:[a-z0-9-]+\.)+[a-z0-9-]+\b|\blocalhost\b|\[[0-9a-f:]+\]|[0-9a-f]*:[0-9a-f]*:)"),
      QRegularExpression::CaseInsensitiveOption);
  // Catches plain host names that the general pattern misses. For host "mybox", "mybox:8080" and
  // "My mybox" match, but "mybox TV" does not, as a colon, slash or the end must follow. The host
  // is escaped so that its dots match only dots.
  const QRegularExpression containsHost(
      QStringLiteral("(?:^|[^a-z0-9-])") + QRegularExpression::escape(host) + QStringLiteral("(?=[:/]|$)"),
      QRegularExpression::CaseInsensitiveOption);

  const QString code = providerCode.trimmed();
  std::vector<std::optional<QString>> candidates;
  for (const char* key : {"Name", "name"}) {
    const Json* value = member(details, key);
    // Only JSON strings become candidates here; a number as name is passed over.
    candidates.push_back(value && value->is_string() ? std::optional(toQString(value->get<std::string>()))
                                                     : std::nullopt);
  }
  candidates.push_back(savedServerName);

  for (const std::optional<QString>& candidate : candidates) {
    if (!candidate) continue;
    const QString trimmed = candidate->trimmed();
    if (trimmed.isEmpty() || trimmed == code) continue;
    if (hostLike.match(trimmed).hasMatch()) continue;
    // With an empty host the pattern would match names such as "Kids TV!", hence the check before
    // it.
    if (!host.isEmpty() && containsHost.match(trimmed).hasMatch()) continue;
    return trimmed;
  }
  return kDefaultName;
}

Json applyDirectUrlBranding(const Json& details, const QString& address) {
  Json branded = details.is_object() ? details : Json::object();
  const bool looksLikeAddress = address.contains(QStringLiteral("://")) ||
                                address.contains(QLatin1Char('.')) || address.contains(QLatin1Char(':')) ||
                                address.contains(QLatin1Char('/'));
  if (!looksLikeAddress) return branded;
  Json colors = Json::object();
  colors["Theme"] = "#FF3008";
  colors["Dark"] = "#2A0402";
  // Replaces the whole colour maps, so earlier `Lable` and `Bright` entries are gone afterwards.
  branded["Colors"] = colors;
  branded["colors"] = colors;
  branded["themeColor"] = "#FF3008";
  branded["darkColor"] = "#2A0402";
  return branded;
}

}  // namespace torvane

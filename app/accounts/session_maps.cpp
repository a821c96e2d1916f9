/*
 * Brings session JSON of uncertain shape into a fixed form, so that readers find string maps and
 * string lists where they expect them. normalizeSessionMap() is the outermost step and hands the
 * nested server details and user info to their own normalisers, which rest on the lookup and
 * conversion helpers. The normalisers work on copies and leave their input unchanged.
 */
#include "accounts/session_maps.h"

namespace torvane {

// The pointer leads into `value`, so it is good only while that object lives and the member is not
// removed.
const Json* jsonMember(const Json& value, const char* key) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(key);
  return it == value.end() ? nullptr : &*it;
}

const Json* jsonPresent(const Json& value, const char* key) {
  const Json* member = jsonMember(value, key);
  return member && !member->is_null() ? member : nullptr;
}

QString jsonTextOrNull(const Json& value) {
  return jsonText(value).value_or(QStringLiteral("null"));
}

QString toTrimmedString(const Json& value) {
  return jsonText(value).value_or(QString()).trimmed();
}

Json stringKeyedMap(const Json& value) {
  return value.is_object() ? value : Json::object();
}

Json coerceDetailsMap(const Json& value) {
  return value.is_object() ? value : Json::object();
}

QStringList toStringList(const Json& value) {
  QStringList out;
  if (value.is_array() || value.is_object()) {
    // Iterating over an object yields its values, so {"a": "x"} becomes the list "x" and the key
    // is lost.
    for (const auto& item : value) out << jsonTextOrNull(item);
  } else if (value.is_string()) {
    const QString text = toQString(value.get<std::string>());
    if (!text.trimmed().isEmpty()) out << text;
  }
  return out;
}

Json toStringListJson(const Json& value) {
  Json out = Json::array();
  for (const QString& item : toStringList(value)) out.push_back(toStdString(item));
  return out;
}

Json toStringMap(const Json& value) {
  Json out = Json::object();
  if (value.is_object()) {
    for (const auto& [key, item] : value.items()) out[key] = toStdString(jsonTextOrNull(item));
  } else if (value.is_string()) {
    const QString text = toQString(value.get<std::string>());
    // A lone text is filed under "default", untrimmed; a blank one gives an empty map.
    if (!text.trimmed().isEmpty()) out["default"] = value;
  }
  return out;
}

namespace {
// A null under `first` counts as absent and lets `second` step in. The static null gives the
// returned reference something lasting to refer to.
const Json& firstPresent(const Json& map, const char* first, const char* second) {
  static const Json null;
  if (const Json* value = jsonPresent(map, first)) return *value;
  if (const Json* value = jsonMember(map, second)) return *value;
  return null;
}
}  // namespace

Json normalizeServerDetails(const Json& details) {
  Json out = stringKeyedMap(details);
  // All three are converted before `out` is written, as firstPresent() returns references into it.
  // Both spellings then hold the same value, with the capitalised one winning if it is not null.
  const Json hosts = toStringMap(firstPresent(out, "Hosts", "hosts"));
  const Json colors = toStringMap(firstPresent(out, "Colors", "colors"));
  const Json offers = toStringListJson(firstPresent(out, "Offers", "offers"));
  out["Hosts"] = hosts;
  out["Colors"] = colors;
  out["Offers"] = offers;
  out["offers"] = offers;
  out["hosts"] = hosts;
  out["colors"] = colors;
  return out;
}

Json normalizeUserInfoMap(const Json& userInfo) {
  Json out = stringKeyedMap(userInfo);
  const Json* formats = jsonMember(out, "allowed_output_formats");
  // The key ends up as an array in every case; a null member also gives an empty one.
  out["allowed_output_formats"] = formats ? toStringListJson(*formats) : Json::array();
  return out;
}

Json normalizeSessionMap(const Json& map) {
  Json out = stringKeyedMap(map);
  // A member that is not an object is left as it came, and a missing one is not added.
  if (const Json* details = jsonMember(out, "serverDetails"); details && details->is_object()) {
    out["serverDetails"] = normalizeServerDetails(*details);
  }
  if (const Json* info = jsonMember(out, "user_info"); info && info->is_object()) {
    out["user_info"] = normalizeUserInfoMap(*info);
  }
  return out;
}

}  // namespace torvane

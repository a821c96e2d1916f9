/*
 * Reads the player API's account record into UserInfo, writes it back as JSON and decides whether
 * the account may be used. A record comes either from a parsed document through fromJson or
 * straight from the answer's bytes through fromAnswer, and both hand the output formats to
 * parseAllowedOutputFormats. The fields stay texts, so the checks trim and interpret them each
 * time they are asked. Expiry depends on the current clock, so the result for one unchanged record
 * can differ between calls.
 */
#include "accounts/user_info.h"

#include "accounts/session_maps.h"
#include "platform/clock.h"
#include "platform/json_stream.h"

#include <limits>

namespace torvane {

namespace {

// Iterating a Json object yields its values, so one loop serves lists and objects. A null item
// becomes the text "null" and is kept.
QStringList textForms(const Json& container) {
  QStringList out;
  for (const auto& item : container) out << jsonTextOrNull(item);
  return out;
}

}  // namespace

QStringList parseAllowedOutputFormats(const Json& value) {
  if (value.is_array() || value.is_object()) return textForms(value);
  if (!value.is_string()) return {};
  const QString text = toQString(value.get<std::string>());
  if (text.trimmed().isEmpty()) return {};
  const auto parsed = parseJson(text);
  // Text that is not JSON is taken as a comma-separated list: "m3u8, ts," gives "m3u8" and "ts",
  // with the empty last piece dropped.
  if (!parsed) {
    QStringList out;
    for (const QString& piece : text.split(QLatin1Char(','))) {
      if (!piece.trimmed().isEmpty()) out << piece.trimmed();
    }
    return out;
  }
  if (parsed->is_array() || parsed->is_object()) return textForms(*parsed);
  // A quoted JSON text is one format and is not split at commas.
  if (parsed->is_string()) {
    const QString inner = toQString(parsed->get<std::string>()).trimmed();
    return inner.isEmpty() ? QStringList() : QStringList{inner};
  }
  // Text that parses as a JSON number, boolean or null names no format, so "5" gives an empty
  // list.
  return {};
}

// Text that is empty, not a whole number or too large for 64 bits fails the conversion and counts
// as not passed, as do zero and negative values. An account without a usable date therefore never
// expires by date.
bool expDatePassed(const QString& expDate) {
  bool ok = false;
  const qint64 seconds = expDate.trimmed().toLongLong(&ok);
  if (!ok || seconds <= 0) return false;
  // Guard the multiplication: an absurd date is simply in the future.
  if (seconds > std::numeric_limits<qint64>::max() / 1000) return false;
  // The clock counts milliseconds: "1700000000" has passed once nowMs() reaches 1700000000000,
  // that exact moment included.
  return Clock::current().nowMs() >= seconds * 1000;
}

UserInfo UserInfo::fromJson(const Json& map) {
  UserInfo info;
  info.username = jsonTextOrEmpty(map, "username");
  info.password = jsonTextOrEmpty(map, "password");
  info.message = jsonTextOrEmpty(map, "message");
  info.host = jsonTextOrEmpty(map, "host");
  info.auth = jsonTextOrEmpty(map, "auth");
  info.status = jsonTextOrEmpty(map, "status");
  info.expDate = jsonTextOrEmpty(map, "exp_date");
  info.isTrial = jsonTextOrEmpty(map, "is_trial");
  info.activeCons = jsonTextOrEmpty(map, "active_cons");
  info.createdAt = jsonTextOrEmpty(map, "created_at");
  info.maxConnections = jsonTextOrEmpty(map, "max_connections");
  const Json* formats = jsonMember(map, "allowed_output_formats");
  info.allowedOutputFormats = formats ? parseAllowedOutputFormats(*formats) : QStringList();
  return info;
}

Json UserInfo::toJson() const {
  Json out = Json::object();
  out["username"] = toStdString(username);
  out["password"] = toStdString(password);
  out["message"] = toStdString(message);
  out["host"] = toStdString(host);
  out["auth"] = toStdString(auth);
  out["status"] = toStdString(status);
  out["exp_date"] = toStdString(expDate);
  out["is_trial"] = toStdString(isTrial);
  out["active_cons"] = toStdString(activeCons);
  out["created_at"] = toStdString(createdAt);
  out["max_connections"] = toStdString(maxConnections);
  Json formats = Json::array();
  for (const QString& format : allowedOutputFormats) formats.push_back(toStdString(format));
  out["allowed_output_formats"] = std::move(formats);
  return out;
}

// Any one of the three grounds is enough. An empty record meets none of them, so it is not
// blocked, yet it is not active either, because isActive needs auth "1".
bool UserInfo::isBlocked() const {
  if (auth.trimmed() == QLatin1String("0")) return true;
  const QString state = status.trimmed().toLower();
  if (state == QLatin1String("expired") || state == QLatin1String("disabled") ||
      state == QLatin1String("banned") || state == QLatin1String("inactive")) {
    return true;
  }
  return expDatePassed(expDate);
}

bool UserInfo::isActive() const {
  return auth.trimmed() == QLatin1String("1") && !isBlocked();
}

UserInfoResponse UserInfoResponse::fromJson(const Json& map) {
  // A missing or non-object user_info gives a record with empty fields instead of a failure.
  const Json* info = jsonMember(map, "user_info");
  return {UserInfo::fromJson(info && info->is_object() ? *info : Json::object())};
}

std::optional<UserInfoResponse> UserInfoResponse::fromAnswer(const QByteArray& body) {
  namespace ondemand = simdjson::ondemand;
  try {
    JsonStream stream(body);
    std::optional<ondemand::object> root = stream.rootObject();
    if (!root) return std::nullopt;
    UserInfo info;
    // The formats are held as raw JSON until the whole answer is read, so only the value that
    // counts in the end is converted.
    std::optional<Json> formats;
    // A member given twice counts with its last value, as in a parsed document.
    const auto readInfo = [&](std::string_view key, ondemand::value value) {
      QString* text = key == "username"          ? &info.username
                      : key == "password"        ? &info.password
                      : key == "message"         ? &info.message
                      : key == "host"            ? &info.host
                      : key == "auth"            ? &info.auth
                      : key == "status"          ? &info.status
                      : key == "exp_date"        ? &info.expDate
                      : key == "is_trial"        ? &info.isTrial
                      : key == "active_cons"     ? &info.activeCons
                      : key == "created_at"      ? &info.createdAt
                      : key == "max_connections" ? &info.maxConnections
                                                 : nullptr;
      if (text) {
        std::optional<QString> read;
        ondemand::json_type type;
        // A null value reads as no text and empties the field, which also clears what an earlier
        // duplicate had set.
        if (!readJsonText(value, read, type)) return false;
        *text = read.value_or(QString());
        return true;
      }
      if (key == "allowed_output_formats") return readJsonValue(value, formats.emplace());
      return skipJsonValue(value);
    };
    for (auto field : *root) {
      std::string_view key;
      ondemand::value value;
      // The key is fetched before the value because on-demand parsing moves forward through the
      // text.
      if (field.unescaped_key().get(key) != simdjson::SUCCESS || field.value().get(value) != simdjson::SUCCESS)
        return std::nullopt;
      bool read = false;
      if (key == "user_info") {
        // A later record replaces an earlier one whole; one that is not an object is empty.
        info = UserInfo();
        // The formats live outside info, so they need their own reset; otherwise those of an
        // earlier user_info would carry over into the later one.
        formats.reset();
        bool isObject = false;
        read = forEachJsonMember(value, isObject, readInfo);
      } else {
        read = skipJsonValue(value);
      }
      if (!read) return std::nullopt;
    }
    // The record is returned only after the whole body has been read, so an error behind user_info
    // still discards it.
    if (!stream.finished()) return std::nullopt;
    info.allowedOutputFormats = formats ? parseAllowedOutputFormats(*formats) : QStringList();
    return UserInfoResponse{std::move(info)};
  } catch (const std::exception&) {
    return std::nullopt;  // allocation failures are "not read" too
  }
}

Json UserInfoResponse::toJson() const {
  return Json{{"user_info", userInfo.toJson()}};
}

}  // namespace torvane

#pragma once

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/json_object.h"

namespace torvane {

// Every JSON document keeps its members in order (stored and hashed documents keep their exact
// text); lookups and inserts are hashed, so reading is linear in the number of members.
using Json = nlohmann::basic_json<IndexedObject>;

// Parses UTF-8 JSON text in linear time; an empty optional for malformed text (never throws). A
// member given twice keeps its first place and its last value.
std::optional<Json> parseJson(const QByteArray& utf8);
std::optional<Json> parseJson(const QString& text);
// Compact UTF-8 text of a document (invalid UTF-8 in strings is replaced, never thrown).
QString dumpJson(const Json& value);
QByteArray dumpJsonUtf8(const Json& value);

// The one "text form of a JSON value" every lenient read goes through:
// string → itself; integer → decimal; a real with no fraction → decimal integer ("1735689600",
// never "1.7e+09"); other reals → shortest round-trip decimal without exponent; bool →
// "true"/"false"; null or absent → empty optional; arrays/objects → their compact JSON text.
std::optional<QString> jsonText(const Json& value);
// jsonText of object[key], empty optional when the value is not an object or has no such key.
std::optional<QString> jsonText(const Json& object, const char* key);
// jsonText or the empty text.
QString jsonTextOrEmpty(const Json& object, const char* key);

QString toQString(const std::string& utf8);
std::string toStdString(const QString& text);

}  // namespace torvane

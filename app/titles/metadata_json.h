#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "platform/json.h"

namespace torvane {

// Small lenient readers of the service's JSON, shared by the records and the parsers.

// object[key] when the object has it, else null (never throws, whatever `object` is).
const Json& jsonMemberOrNull(const Json& object, const char* key);
// The first of the keys whose value is present and not null, else null ("a, else b").
const Json& jsonFirstPresent(const Json& object, std::initializer_list<const char*> keys);
// A whole number that fits 64 bits: integers as they are, reals truncated; none otherwise.
std::optional<qint64> jsonWholeNumber(const Json& value);
// A number as a finite real; none otherwise.
std::optional<double> jsonReal(const Json& value);
// The text form of the value parsed as a finite number ("7.5", 7.5); none when it does not parse.
std::optional<double> jsonNumberFromText(const Json& value);
// The JSON objects of a list, in order (empty when the value is not a list).
std::vector<const Json*> jsonObjects(const Json& list, size_t limit = size_t(-1));
// The string itself, or none.
std::optional<QString> jsonString(const Json& value);

// The year of a date text: its first 4 characters when they are 4 ASCII digits.
std::optional<int> yearOfDateText(QStringView text);

}  // namespace torvane

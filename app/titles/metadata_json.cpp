/*
 * Reads single values out of JSON, giving null, nullopt or an empty list where the input does not
 * fit. The lookups return references, either into the caller's JSON or to one shared null, so they
 * can be chained through missing levels. Those references, and the pointers from jsonObjects, are
 * valid only while the source JSON lives unchanged.
 */
#include "titles/metadata_json.h"

#include <cmath>
#include <limits>

namespace torvane {

namespace {
// Returned by reference from the lookups, so it must have static lifetime; a local null would
// dangle.
const Json kNull;
}  // namespace

const Json& jsonMemberOrNull(const Json& object, const char* key) {
  if (!object.is_object()) return kNull;
  const auto found = object.find(key);
  return found == object.end() ? kNull : *found;
}

const Json& jsonFirstPresent(const Json& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const Json& value = jsonMemberOrNull(object, key);
    if (!value.is_null()) return value;
  }
  return kNull;
}

std::optional<qint64> jsonWholeNumber(const Json& value) {
  if (value.is_number_integer()) {
    // An unsigned value above the signed maximum would turn negative in the conversion below, so
    // it is refused first.
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
      return std::nullopt;
    return value.get<qint64>();
  }
  if (value.is_number_float()) {
    const double real = value.get<double>();
    // 2^63 is the first real past the range.
    if (!std::isfinite(real) || real >= 9223372036854775808.0 || real < -9223372036854775808.0)
      return std::nullopt;
    // Truncates toward zero, so -2.7 gives -2.
    return static_cast<qint64>(real);
  }
  return std::nullopt;
}

std::optional<double> jsonReal(const Json& value) {
  if (!value.is_number()) return std::nullopt;
  const double real = value.get<double>();
  if (!std::isfinite(real)) return std::nullopt;
  return real;
}

std::optional<double> jsonNumberFromText(const Json& value) {
  const std::optional<QString> text = jsonText(value);
  if (!text) return std::nullopt;
  bool ok = false;
  const double real = text->trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(real)) return std::nullopt;
  return real;
}

std::vector<const Json*> jsonObjects(const Json& list, size_t limit) {
  std::vector<const Json*> objects;
  if (!list.is_array()) return objects;
  for (const Json& entry : list) {
    if (objects.size() >= limit) break;
    if (entry.is_object()) objects.push_back(&entry);
  }
  return objects;
}

std::optional<QString> jsonString(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return toQString(value.get_ref<const std::string&>());
}

std::optional<int> yearOfDateText(QStringView text) {
  if (text.size() < 4) return std::nullopt;
  int year = 0;
  for (int i = 0; i < 4; ++i) {
    const char16_t c = text[i].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    // Builds the number digit by digit: "2021" runs 2, 20, 202, 2021. Text after the fourth
    // character is not looked at.
    year = year * 10 + (c - u'0');
  }
  return year;
}

}  // namespace torvane

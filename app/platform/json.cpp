#include "platform/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace torvane {
namespace {

// Deeper documents are refused: dumping (and so jsonText of an array) recurses once per level.
constexpr int kMaxDepth = 512;

// Nesting depth of JSON text, counting brackets outside strings. A linear pre-scan: nlohmann's
// parser callback that could count instead makes parsing about ten times slower.
int nestingDepth(const char* begin, const char* end) {
  int depth = 0;
  int deepest = 0;
  bool inString = false;
  bool escaped = false;
  for (const char* p = begin; p != end; ++p) {
    const char c = *p;
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

std::optional<Json> parseBytes(const char* begin, const char* end) {
  if (nestingDepth(begin, end) > kMaxDepth) return std::nullopt;
  try {
    Json value = Json::parse(begin, end, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    // allow_exceptions=false covers syntax errors; anything else (allocation) is still "not parsed".
    return std::nullopt;
  }
}

// Rewrites the scientific form std::to_chars may give ("1e+21", "-1.5e-07") as plain decimals. Its
// mantissa is always "d" or "d.ddd" with a non-zero first digit and no trailing zeros.
std::string expandExponent(const std::string& text) {
  const auto e = text.find_first_of("eE");
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  const int exponent = std::stoi(text.substr(e + 1));
  bool negative = false;
  if (!mantissa.empty() && mantissa[0] == '-') {
    negative = true;
    mantissa.erase(0, 1);
  }
  std::string digits;
  int pointPos = 0;  // digits before the decimal point in the mantissa
  const auto dot = mantissa.find('.');
  if (dot == std::string::npos) {
    digits = mantissa;
    pointPos = static_cast<int>(mantissa.size());
  } else {
    digits = mantissa.substr(0, dot) + mantissa.substr(dot + 1);
    pointPos = static_cast<int>(dot);
  }
  pointPos += exponent;
  std::string out;
  if (pointPos <= 0) {
    out = "0." + std::string(static_cast<size_t>(-pointPos), '0') + digits;
  } else if (pointPos >= static_cast<int>(digits.size())) {
    out = digits + std::string(static_cast<size_t>(pointPos) - digits.size(), '0');
  } else {
    out =
        digits.substr(0, static_cast<size_t>(pointPos)) + "." + digits.substr(static_cast<size_t>(pointPos));
  }
  return negative ? "-" + out : out;
}

std::optional<QString> realText(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // Every integer up to 2^53 is exact in a double: print those as integers ("1735689600", and -0.0
  // as "0").
  constexpr double kExact = 9007199254740992.0;
  if (std::trunc(value) == value && std::fabs(value) <= kExact) {
    return QString::number(static_cast<qint64>(value));
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (result.ec != std::errc()) return std::nullopt;
  return QString::fromStdString(expandExponent(std::string(buffer, result.ptr)));
}

}  // namespace

std::optional<Json> parseJson(const QByteArray& utf8) {
  return parseBytes(utf8.constData(), utf8.constData() + utf8.size());
}

std::optional<Json> parseJson(const QString& text) {
  return parseJson(text.toUtf8());
}

QByteArray dumpJsonUtf8(const Json& value) {
  const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString dumpJson(const Json& value) {
  return QString::fromUtf8(dumpJsonUtf8(value));
}

std::optional<QString> jsonText(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return toQString(value.get_ref<const std::string&>());
    case Json::value_t::number_integer:
      return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
      return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
      return realText(value.get<double>());
    case Json::value_t::boolean:
      return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::array:
    case Json::value_t::object:
      return dumpJson(value);
    case Json::value_t::null:
    case Json::value_t::discarded:
    case Json::value_t::binary:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<QString> jsonText(const Json& object, const char* key) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  return jsonText(*it);
}

QString jsonTextOrEmpty(const Json& object, const char* key) {
  return jsonText(object, key).value_or(QString());
}

QString toQString(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toStdString(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

}  // namespace torvane

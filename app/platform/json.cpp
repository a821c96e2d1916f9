#include "platform/json.h"

#include <simdjson.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/json_stream.h"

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

namespace ondemand = simdjson::ondemand;

bool isBlank(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The JSON number grammar, which simdjson's raw token does not check for us.
bool isNumberToken(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  if (i >= t.size()) return false;
  if (t[i] == '0') {
    ++i;
  } else if (isDigit(t[i])) {
    while (i < t.size() && isDigit(t[i])) ++i;
  } else {
    return false;
  }
  if (i < t.size() && t[i] == '.') {
    const size_t start = ++i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == start) return false;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const size_t start = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    if (i == start) return false;
  }
  return i == t.size();
}

// Whether a real that from_chars finds out of range is too large (else it is too small: zero).
bool overflows(std::string_view t) {
  if (!t.empty() && t.front() == '-') t.remove_prefix(1);
  const size_t e = t.find_first_of("eE");
  const std::string_view mantissa = t.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = t.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    for (char c : digits) exponent = std::min<long long>(exponent * 10 + (c - '0'), 1'000'000'000);
    if (negative) exponent = -exponent;
  }
  // Decimal position of the first significant digit.
  const size_t dot = mantissa.find('.');
  const std::string_view whole = mantissa.substr(0, dot);
  long long magnitude = 0;
  const size_t firstWhole = whole.find_first_not_of('0');
  if (firstWhole != std::string_view::npos) {
    magnitude = static_cast<long long>(whole.size() - firstWhole);
  } else if (dot != std::string_view::npos) {
    const std::string_view fraction = mantissa.substr(dot + 1);
    const size_t first = fraction.find_first_not_of('0');
    if (first == std::string_view::npos) return false;
    magnitude = -static_cast<long long>(first);
  }
  return magnitude + exponent > 0;
}

// Numbers are typed as nlohmann's reader typed them: an integer literal is a signed integer when
// negative and an unsigned one otherwise, a real when it fits neither; other literals are reals,
// and a real beyond the range of a double refuses the document.
bool readNumber(std::string_view token, Json& out) {
  while (!token.empty() && isBlank(token.back())) token.remove_suffix(1);
  if (!isNumberToken(token)) return false;
  const char* begin = token.data();
  const char* end = token.data() + token.size();
  if (token.find_first_of(".eE") == std::string_view::npos) {
    if (token.front() == '-') {
      std::int64_t value = 0;
      if (std::from_chars(begin, end, value).ec == std::errc()) {
        out = value;
        return true;
      }
    } else {
      std::uint64_t value = 0;
      if (std::from_chars(begin, end, value).ec == std::errc()) {
        out = value;
        return true;
      }
    }
  }
  double value = 0;
  const auto result = std::from_chars(begin, end, value);
  if (result.ec == std::errc::result_out_of_range) {
    if (overflows(token)) return false;
    value = token.front() == '-' ? -0.0 : 0.0;
  } else if (result.ec != std::errc() || result.ptr != end) {
    return false;
  }
  out = value;
  return true;
}

// Members read so far, of the object being read and the objects around it. One list serves the
// whole document: an object's own members cannot be moved once in it (their keys are const), so
// they are gathered here first and moved in once their number is known.
using Members = std::vector<std::pair<std::string, Json>>;

bool readValue(ondemand::value value, Json& out, Members& members);

bool readObject(ondemand::object object, Json& out, Members& pending) {
  const size_t first = pending.size();
  for (auto field : object) {
    std::string_view key;
    if (field.unescaped_key().get(key) != simdjson::SUCCESS) return false;
    ondemand::value member;
    if (field.value().get(member) != simdjson::SUCCESS) return false;
    Json value;
    if (!readValue(member, value, pending)) return false;
    pending.emplace_back(std::string(key), std::move(value));
  }
  out = Json::object();
  auto& members = out.get_ref<Json::object_t&>();
  members.reserve(pending.size() - first);
  // A key given twice keeps its first place and its last value.
  for (size_t i = first; i < pending.size(); ++i)
    members[std::move(pending[i].first)] = std::move(pending[i].second);
  pending.resize(first);
  return true;
}

bool readArray(ondemand::array array, Json& out, Members& pending) {
  out = Json::array();
  auto& elements = out.get_ref<Json::array_t&>();
  for (auto element : array) {
    ondemand::value item;
    if (element.get(item) != simdjson::SUCCESS) return false;
    elements.emplace_back();
    if (!readValue(item, elements.back(), pending)) return false;
  }
  return true;
}

bool readValue(ondemand::value value, Json& out, Members& pending) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  switch (type) {
    case ondemand::json_type::object: {
      ondemand::object object;
      return value.get_object().get(object) == simdjson::SUCCESS && readObject(object, out, pending);
    }
    case ondemand::json_type::array: {
      ondemand::array array;
      return value.get_array().get(array) == simdjson::SUCCESS && readArray(array, out, pending);
    }
    case ondemand::json_type::string: {
      std::string_view text;
      if (value.get_string().get(text) != simdjson::SUCCESS) return false;
      out = std::string(text);
      return true;
    }
    case ondemand::json_type::number:
      return readNumber(value.raw_json_token(), out);
    case ondemand::json_type::boolean: {
      bool flag = false;
      if (value.get_bool().get(flag) != simdjson::SUCCESS) return false;
      out = flag;
      return true;
    }
    case ondemand::json_type::null: {
      bool isNull = false;
      if (value.is_null().get(isNull) != simdjson::SUCCESS || !isNull) return false;
      out = nullptr;
      return true;
    }
  }
  return false;
}

// simdjson walks the text in document order, so objects keep their members' order and the tree
// is built in time linear in the size of the text. The tree of a document whose root is an object
// or a list; empty when it is not one.
std::optional<Json> readTree(const simdjson::padded_string& text) {
  ondemand::parser parser;
  ondemand::document doc;
  if (parser.iterate(text).get(doc) != simdjson::SUCCESS) return std::nullopt;
  ondemand::json_type type;
  if (doc.type().get(type) != simdjson::SUCCESS) return std::nullopt;
  if (type != ondemand::json_type::object && type != ondemand::json_type::array) return std::nullopt;
  ondemand::value root;
  Members pending;
  Json out;
  if (doc.get_value().get(root) != simdjson::SUCCESS || !readValue(root, out, pending)) return std::nullopt;
  // Nothing may follow the root.
  if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS) return std::nullopt;
  return out;
}

// A UTF-8 byte-order mark is skipped, as nlohmann's reader did.
const char* skipByteOrderMark(const char* begin, const char* end) {
  return end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0 ? begin + 3 : begin;
}

std::optional<Json> parseBytes(const char* begin, const char* end) {
  begin = skipByteOrderMark(begin, end);
  if (nestingDepth(begin, end) > kMaxDepth) return std::nullopt;
  try {
    const char* first = begin;
    while (first != end && isBlank(*first)) ++first;
    if (first != end && (*first == '{' || *first == '[')) {
      return readTree(simdjson::padded_string(begin, static_cast<size_t>(end - begin)));
    }
    // A single value at the root is read as the one element of a list: simdjson's getters of a
    // root value do not all check what follows it, a list's reading does.
    std::string wrapped;
    wrapped.reserve(static_cast<size_t>(end - begin) + 2);
    wrapped.append(1, '[').append(begin, end).append(1, ']');
    std::optional<Json> list = readTree(simdjson::padded_string(wrapped));
    if (!list || list->size() != 1) return std::nullopt;
    return std::move(list->front());
  } catch (const std::exception&) {
    // Allocation failures are "not parsed" too.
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

JsonStream::JsonStream(const QByteArray& utf8) {
  const char* end = utf8.constData() + utf8.size();
  const char* begin = skipByteOrderMark(utf8.constData(), end);
  if (nestingDepth(begin, end) > kMaxDepth) return;
  skipped_ = qsizetype(begin - utf8.constData());
  text_ = simdjson::padded_string(begin, static_cast<size_t>(end - begin));
  usable_ = parser_.iterate(text_).get(document_) == simdjson::SUCCESS;
}

std::optional<ondemand::object> JsonStream::rootObject() {
  ondemand::json_type type;
  ondemand::object root;
  if (!usable_ || document_.type().get(type) != simdjson::SUCCESS || type != ondemand::json_type::object ||
      document_.get_object().get(root) != simdjson::SUCCESS)
    return std::nullopt;
  return root;
}

std::optional<ondemand::value> JsonStream::rootValue() {
  ondemand::value root;
  if (!usable_ || document_.get_value().get(root) != simdjson::SUCCESS) return std::nullopt;
  return root;
}

bool JsonStream::finished() {
  return usable_ && document_.current_location().error() == simdjson::OUT_OF_BOUNDS;
}

bool readJsonValue(ondemand::value value, Json& out) {
  Members pending;
  return readValue(value, out, pending);
}

bool skipJsonValue(ondemand::value value) {
  ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  switch (type) {
    case ondemand::json_type::object: {
      bool isObject = false;
      return forEachJsonMember(value, isObject, [](std::string_view, ondemand::value member) {
        return skipJsonValue(member);
      });
    }
    case ondemand::json_type::array:
      return forEachJsonElement(value, [](ondemand::value element) { return skipJsonValue(element); });
    case ondemand::json_type::string: {
      std::string_view text;
      return value.get_string().get(text) == simdjson::SUCCESS;
    }
    default: {
      // Scalars hold no text of their own, so reading one allocates nothing.
      Json scalar;
      Members pending;
      return readValue(value, scalar, pending);
    }
  }
}

bool readJsonText(ondemand::value value, std::optional<QString>& text, ondemand::json_type& type) {
  text.reset();
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  if (type == ondemand::json_type::string) {
    std::string_view utf8;
    if (value.get_string().get(utf8) != simdjson::SUCCESS) return false;
    text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return true;
  }
  Json tree;
  Members pending;
  if (!readValue(value, tree, pending)) return false;
  text = jsonText(tree);
  return true;
}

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

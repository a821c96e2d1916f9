#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvane::fake {

// Appends JSON text straight into a string: the big catalogue answers (100k+ items) are
// written this way in a fraction of the time a document tree would take. The caller keeps
// the structure valid; commas are placed automatically.
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& beginObject() { return open('{'); }
  JsonWriter& endObject() { return close('}'); }
  JsonWriter& beginArray() { return open('['); }
  JsonWriter& endArray() { return close(']'); }

  JsonWriter& key(std::string_view name) {
    separate();
    appendString(name);
    out_ += ':';
    afterKey_ = true;
    return *this;
  }
  JsonWriter& string(std::string_view value) {
    separate();
    appendString(value);
    return *this;
  }
  JsonWriter& number(int64_t value) {
    separate();
    out_ += std::to_string(value);
    return *this;
  }
  // A number written exactly as given (e.g. "7.3"), so readers see that literal.
  JsonWriter& rawNumber(std::string_view literal) {
    separate();
    out_ += literal;
    return *this;
  }
  JsonWriter& boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
    return *this;
  }
  JsonWriter& null() {
    separate();
    out_ += "null";
    return *this;
  }
  // Inserts a finished JSON value.
  JsonWriter& raw(std::string_view json) {
    separate();
    out_ += json;
    return *this;
  }

  template <typename T>
  JsonWriter& field(std::string_view name, const T& value) {
    key(name);
    if constexpr (std::is_convertible_v<T, std::string_view>) {
      return string(value);
    } else {
      return number(static_cast<int64_t>(value));
    }
  }

 private:
  JsonWriter& open(char c) {
    separate();
    out_ += c;
    first_ = true;
    return *this;
  }
  JsonWriter& close(char c) {
    out_ += c;
    first_ = false;
    return *this;
  }
  void separate() {
    if (afterKey_) {
      afterKey_ = false;
      first_ = false;
      return;
    }
    if (!first_) out_ += ',';
    first_ = false;
  }
  void appendString(std::string_view text) {
    out_ += '"';
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        case '/':
          out_ += "\\/";
          break;  // as PHP's json_encode writes it
        default:
          if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out_ += "\\u00";
            out_ += hex[c >> 4];
            out_ += hex[c & 15];
          } else {
            out_ += ch;
          }
      }
    }
    out_ += '"';
  }

  std::string& out_;
  bool first_ = true;
  bool afterKey_ = false;
};

}  // namespace torvane::fake

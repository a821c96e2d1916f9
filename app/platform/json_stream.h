#pragma once

#include <QByteArray>
#include <optional>
#include <simdjson.h>
#include <string_view>

#include "platform/json.h"

namespace torvane {

// A JSON text read in one pass with parseJson's rules, for answers whose large parts are read
// straight into the reader's own values instead of a whole Json tree. Read the root to its end,
// giving every member to readJsonValue or a reader of its own, then ask finished(): only then has
// the whole text been checked as parseJson checks it.
class JsonStream {
 public:
  explicit JsonStream(const QByteArray& utf8);
  JsonStream(const JsonStream&) = delete;
  JsonStream& operator=(const JsonStream&) = delete;

  // The root when the text is a JSON object; empty otherwise (also when nested too deeply).
  std::optional<simdjson::ondemand::object> rootObject();
  // The root when the text is a JSON list or object; empty otherwise.
  std::optional<simdjson::ondemand::value> rootValue();
  // Whether nothing follows the root that was read.
  bool finished();
  // Where a position in the text read (a view the stream gave) stands in the bytes it was made from.
  qsizetype offsetOf(const char* at) const { return skipped_ + qsizetype(at - text_.data()); }

 private:
  simdjson::padded_string text_;
  qsizetype skipped_ = 0;  // a byte-order mark
  simdjson::ondemand::parser parser_;
  simdjson::ondemand::document document_;
  bool usable_ = false;
};

// One value into a Json tree, as parseJson reads it; false for malformed text. A member's key is
// read with `unescaped_key()` before its value.
bool readJsonValue(simdjson::ondemand::value value, Json& out);
// Checks one value as parseJson would without keeping it; false for malformed text.
bool skipJsonValue(simdjson::ondemand::value value);
// jsonText of one value, read without a tree where it is not a list or an object (empty for
// null); `type` tells what the value was. False for malformed text.
bool readJsonText(simdjson::ondemand::value value, std::optional<QString>& text,
                  simdjson::ondemand::json_type& type);
// Calls read(key, value) for each member when `value` is an object, giving it the unescaped key
// (a view valid while the stream lives); read must read or skip the value. Any other value is
// only checked. `isObject` tells which it was; false for malformed text or when read fails.
template <typename Read>
bool forEachJsonMember(simdjson::ondemand::value value, bool& isObject, Read&& read) {
  simdjson::ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  isObject = type == simdjson::ondemand::json_type::object;
  if (!isObject) return skipJsonValue(value);
  simdjson::ondemand::object object;
  if (value.get_object().get(object) != simdjson::SUCCESS) return false;
  for (auto field : object) {
    std::string_view key;
    simdjson::ondemand::value member;
    if (field.unescaped_key().get(key) != simdjson::SUCCESS || field.value().get(member) != simdjson::SUCCESS ||
        !read(key, member))
      return false;
  }
  return true;
}

// Calls read(element) for each element when `value` is a list; any other value is only checked.
// False for malformed text or when read fails.
template <typename Read>
bool forEachJsonElement(simdjson::ondemand::value value, Read&& read) {
  simdjson::ondemand::json_type type;
  if (value.type().get(type) != simdjson::SUCCESS) return false;
  if (type != simdjson::ondemand::json_type::array) return skipJsonValue(value);
  simdjson::ondemand::array array;
  if (value.get_array().get(array) != simdjson::SUCCESS) return false;
  for (auto element : array) {
    simdjson::ondemand::value item;
    if (element.get(item) != simdjson::SUCCESS || !read(item)) return false;
  }
  return true;
}

}  // namespace torvane

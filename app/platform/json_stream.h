#pragma once

#include <QByteArray>
#include <optional>
#include <simdjson.h>
#include <span>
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
  // Whether nothing follows the root that was read.
  bool finished();

 private:
  simdjson::padded_string text_;
  simdjson::ondemand::parser parser_;
  simdjson::ondemand::document document_;
  bool usable_ = false;
};

// One value into a Json tree, as parseJson reads it; false for malformed text. A member's key is
// read with `unescaped_key()` before its value.
bool readJsonValue(simdjson::ondemand::value value, Json& out);
// Reads an object without a tree of it: the value of each of `keys` into the same place of
// `values` (the last one of a key given twice; null when absent), every other member only checked.
// `isObject` tells whether the value was an object; any other value is only checked. False for
// malformed text.
bool readJsonMembers(simdjson::ondemand::value value, std::span<const std::string_view> keys,
                     std::span<Json> values, bool& isObject);

}  // namespace torvane

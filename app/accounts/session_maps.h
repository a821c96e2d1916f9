#pragma once

#include <QString>
#include <QStringList>

#include "platform/json.h"

namespace torvane {

// Clean-up of the loosely typed maps that are stored with an account (provider details,
// user_info records). JSON object keys are always text, so the "text keys" step of the
// stored forms is the identity here; what remains is the coercion of values.

// The member `key` of an object, or nullptr when `value` is no object or lacks the key.
const Json* jsonMember(const Json& value, const char* key);
// The member when it is present and not null, else nullptr.
const Json* jsonPresent(const Json& value, const char* key);

// The value's text form ("null" for null, compact JSON for arrays and objects).
QString jsonTextOrNull(const Json& value);

// None → the empty text, else the value's text form trimmed.
QString toTrimmedString(const Json& value);

// An object is returned as it is; anything else gives an empty object.
Json stringKeyedMap(const Json& value);
// Details map as stored: an object is used unchanged, anything else gives an empty object.
Json coerceDetailsMap(const Json& value);

// A list → the text forms of its items; an object → the text forms of its values; a text that
// is not blank → a one-item list of the text itself (untrimmed); anything else → empty.
QStringList toStringList(const Json& value);
Json toStringListJson(const Json& value);
// An object → text to text (null values become "null"); a text that is not blank →
// {"default": text}; anything else → an empty object.
Json toStringMap(const Json& value);

// `Hosts`/`hosts`, `Colors`/`colors` as maps of texts and `Offers`/`offers` as lists of texts,
// both spellings always present afterwards.
Json normalizeServerDetails(const Json& details);
// `allowed_output_formats` as a list of texts (empty when missing).
Json normalizeUserInfoMap(const Json& userInfo);
// A stored account or user-info map: `serverDetails` and `user_info` normalised when they are maps.
Json normalizeSessionMap(const Json& map);

}  // namespace torvane

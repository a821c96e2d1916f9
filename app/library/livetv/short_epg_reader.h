#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <variant>

#include "platform/json.h"
#include "player/player_records.h"

namespace torvane {

// A short-guide answer that cannot be read (a text body that is not JSON).
class ShortEpgFormatError : public std::runtime_error {
 public:
  ShortEpgFormatError() : std::runtime_error("short guide answer is not JSON") {}
};

// An answer body as received: the parsed JSON when the answer declared JSON content, else its text.
using ShortEpgBody = std::variant<Json, QString>;

// The `epg_listings` list of an answer (an object, or a text holding one), else an empty list.
// Throws ShortEpgFormatError for a non-empty text that is not JSON.
Json extractEpgListings(const ShortEpgBody& body);

// One programme of an `epg_listings` element (an object): title from Base64, start from
// `start_timestamp` else `start`, end from `stop_timestamp` else `end` (null counts as missing).
ShortEpgEntry parseShortEpgEntry(const Json& object);

// Unix seconds (number or text of at most 10 characters), Unix milliseconds (13 characters) or an
// ISO 8601 date and time (without a zone: local time), as local time; the epoch for none, empty or
// unreadable values.
QDateTime parseShortEpgTime(const std::optional<Json>& value);

// The text form decoded as Base64 holding strict UTF-8; the text form unchanged when it is not.
QString decodeEpgText(const std::optional<Json>& value);

inline bool hasNonEmptyTitle(const ShortEpgEntry& entry) {
  return !entry.title.isEmpty();
}

// Every object element of the answer's listings as a programme with a title, in answer order.
// Throws ShortEpgFormatError like extractEpgListings.
QList<ShortEpgEntry> readShortEpgAnswer(const ShortEpgBody& body);

}  // namespace torvane

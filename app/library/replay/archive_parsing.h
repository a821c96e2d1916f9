#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

#include "library/replay/archive_programme.h"
#include "platform/json.h"

namespace torvane {

// An archive answer that cannot be read: an entry that is no object, or a time beyond the
// representable range. The whole answer counts as failed.
class ArchiveParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A time as Unix seconds (fewer than 13 digits), Unix milliseconds, or an ISO-8601 date with an
// optional time (a space may stand for "T"; no zone means local time); local time, or none for
// no value and for other texts. Throws ArchiveParseError beyond ±8,640,000,000,000,000 ms.
std::optional<QDateTime> parseArchiveTime(const Json* value);

// The value's text Base64-decoded (padded form) as strict UTF-8 when that works, else the text
// itself; trimmed either way. Empty for no value.
QString decodeArchiveText(const Json* value);

// One entry: title (else name, when the title is absent or null), start_timestamp (else start),
// stop_timestamp (else end, else stop).
ArchiveProgramme parseArchiveProgramme(const Json& map);

// Every entry of a list, in order, without those whose title is empty; nothing for a value that
// is no list. Throws ArchiveParseError for an entry that is no object.
QList<ArchiveProgramme> parseArchiveList(const Json* value);

// The list of an answer object: `epg_listings`, else `listings`, else `epg` (each skipped when
// absent or null); none for an answer that is no object.
const Json* archiveListOf(const Json& answer);

}  // namespace torvane

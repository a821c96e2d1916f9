/*
 * Turns a short-guide answer into programme entries. `readShortEpgAnswer` takes the listings out
 * of the body, parses each object among them and keeps those with a title. Only a non-empty text
 * that is not JSON throws; a missing list gives no entries, an unreadable time becomes the epoch
 * and a title that does not decode stays as received. The functions share no changing state, so
 * they can be called in any order.
 */
#include "library/livetv/short_epg_reader.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimeZone>

namespace torvane {

namespace {

// The value of the first key present and not null.
std::optional<Json> firstPresent(const Json& object, const char* key, const char* fallback) {
  for (const char* name : {key, fallback}) {
    const auto it = object.find(name);
    // An empty string counts as present, so the fallback is tried only when the key is missing or
    // null.
    if (it != object.end() && !it->is_null()) return *it;
  }
  return std::nullopt;
}

QDateTime epoch() {
  return QDateTime::fromSecsSinceEpoch(0).toLocalTime();
}

}  // namespace

Json extractEpgListings(const ShortEpgBody& body) {
  const auto listingsOf = [](const Json& value) -> Json {
    if (value.is_object()) {
      const auto it = value.find("epg_listings");
      if (it != value.end() && it->is_array()) return *it;
    }
    // Anything but an object with an array under the key ends here, a bare top-level array
    // included.
    return Json::array();
  };
  if (const Json* value = std::get_if<Json>(&body)) return listingsOf(*value);
  const QString& text = std::get<QString>(body);
  if (text.isEmpty()) return Json::array();
  const std::optional<Json> parsed = parseJson(text);
  if (!parsed) throw ShortEpgFormatError();
  return listingsOf(*parsed);
}

ShortEpgEntry parseShortEpgEntry(const Json& object) {
  ShortEpgEntry entry;
  // The title has no second key, so the same name is passed twice.
  entry.title = decodeEpgText(firstPresent(object, "title", "title"));
  entry.start = parseShortEpgTime(firstPresent(object, "start_timestamp", "start"));
  entry.end = parseShortEpgTime(firstPresent(object, "stop_timestamp", "end"));
  return entry;
}

QDateTime parseShortEpgTime(const std::optional<Json>& value) {
  if (!value) return epoch();
  const QString text = jsonText(*value).value_or(QString()).trimmed();
  if (text.isEmpty()) return epoch();
  bool isInteger = false;
  const qint64 seconds = text.toLongLong(&isInteger);
  // The length includes a sign. "1700000000" gives 2023-11-14 22:13:20 UTC, and a compact date
  // such as "20240101" is also taken as seconds. Integers of 11 or 12 digits match neither length,
  // fail the pattern below and end as the epoch.
  if (isInteger && text.size() <= 10) return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
  // Some servers send milliseconds: 13 digits would otherwise fall through to the date reader
  // and leave the programme undrawn.
  if (isInteger && text.size() == 13) return QDateTime::fromMSecsSinceEpoch(seconds).toLocalTime();

  // Date, optionally a time after "T" or a space, optionally a fraction and a zone.
  static const QRegularExpression iso(QStringLiteral(
      R"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2})?)(\.\d+)?(Z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
  // Group 1 is the date, 2 the clock, 3 the fraction with its dot and 4 the zone. A date alone
  // means midnight.
  const QRegularExpressionMatch match = iso.match(text);
  if (!match.hasMatch()) return epoch();
  const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
  QTime time(0, 0);
  if (match.hasCaptured(2)) {
    const QString clock = match.captured(2);
    time = QTime::fromString(clock, clock.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    if (match.hasCaptured(3)) {
      // The fraction is cut or padded to milliseconds, not rounded: ".5" becomes 500 and ".123456"
      // becomes 123.
      const QString fraction = match.captured(3).mid(1).left(3).leftJustified(3, QLatin1Char('0'));
      if (time.isValid()) time = time.addMSecs(fraction.toInt());
    }
  }
  // The pattern checks only the shape: "2024-13-40" matches it but is no date.
  if (!date.isValid() || !time.isValid()) return epoch();
  if (!match.hasCaptured(4)) {
    const QDateTime local(date, time);
    return local.isValid() ? local : epoch();
  }
  const QString zone = match.captured(4);
  int offsetSeconds = 0;
  if (zone != QLatin1String("Z")) {
    // "+05:30" becomes "0530", thus 5 * 3600 + 30 * 60 = 19800 seconds; "-03" has no minutes and
    // gives -10800.
    const QString digits = QString(zone.mid(1)).remove(QLatin1Char(':'));
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
    if (hours > 23 || minutes > 59) return epoch();
    offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
  }
  const QDateTime zoned(date, time, QTimeZone(offsetSeconds));
  return zoned.isValid() ? zoned.toLocalTime() : epoch();
}

// "TmV3cw==" becomes "News". A plain "News" is valid Base64 too, but its bytes 35 EC 2C are not
// UTF-8, so the text comes back unchanged.
QString decodeEpgText(const std::optional<Json>& value) {
  if (!value) return {};
  const QString text = jsonText(*value).value_or(QString());
  if (text.isEmpty()) return {};
  const QByteArray::FromBase64Result decoded =
      QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // Characters outside Latin-1 cannot be Base64 (toLatin1 would have replaced them).
  bool latin1 = true;
  for (const QChar c : text) latin1 = latin1 && c.unicode() < 0x80;
  if (!latin1 || !decoded) return text;
  // Stateless decoding makes a sequence cut off at the end count as an error instead of being kept
  // for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // `decode()` works lazily: the conversion to QString does the decoding, so `hasError()` must be
  // asked after it.
  const QString result = utf8.decode(*decoded);
  if (utf8.hasError()) return text;
  return result;
}

QList<ShortEpgEntry> readShortEpgAnswer(const ShortEpgBody& body) {
  const Json listings = extractEpgListings(body);
  QList<ShortEpgEntry> entries;
  for (const Json& element : listings) {
    if (!element.is_object()) continue;
    ShortEpgEntry entry = parseShortEpgEntry(element);
    // Tested after decoding, so a missing or empty title drops the entry, while unreadable times
    // do not.
    if (hasNonEmptyTitle(entry)) entries.append(std::move(entry));
  }
  return entries;
}

}  // namespace torvane

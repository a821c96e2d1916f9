/*
 * Turns the JSON of an archive answer into programmes. archiveListOf() finds the list inside the
 * answer, parseArchiveList() walks it, and parseArchiveProgramme() reads each entry through
 * decodeArchiveText() and parseArchiveTime(). Absent and null values give empty results, while an
 * entry of the wrong kind or a time out of range throws and so discards the whole list.
 */
#include "library/replay/archive_parsing.h"

#include <QStringDecoder>

namespace torvane {

namespace {

constexpr qint64 kMaxMillis = 8'640'000'000'000'000LL;

// A null value falls through to the next key, but an empty string counts as found and ends the
// search. The pointer leads into `map`, so it is valid only as long as that object lives
// unchanged.
const Json* member(const Json& map, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    const auto it = map.find(key);
    if (it != map.end() && !it->is_null()) return &*it;
  }
  return nullptr;
}

}  // namespace

std::optional<QDateTime> parseArchiveTime(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  const QString text = jsonText(*value).value_or(QString()).trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool isInteger = false;
  const qint64 n = text.toLongLong(&isInteger);
  if (isInteger) {
    // The digit count of the number itself: leading zeros or a "+" in the text do not count.
    const bool seconds = QString::number(n).size() < 13;
    if (seconds && (n > kMaxMillis / 1000 || n < -kMaxMillis / 1000))
      throw ArchiveParseError("archive time out of range");
    // 1700000000 has ten digits and becomes 1,700,000,000,000 ms; 1700000000000 has thirteen and
    // is taken as it stands. A number of at most twelve characters times 1000 stays below 10^15,
    // so the product cannot overflow.
    const qint64 millis = seconds ? n * 1000 : n;
    if (millis > kMaxMillis || millis < -kMaxMillis) throw ArchiveParseError("archive time out of range");
    return QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
  }
  QString iso = text;
  // Index 10 is the place right after "yyyy-MM-dd"; the size test keeps the access in bounds.
  if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
  QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
  if (!parsed.isValid()) {
    const QDate date = QDate::fromString(iso, Qt::ISODate);
    if (!date.isValid()) return std::nullopt;
    // startOfDay() gives the first moment that exists on that date, because a daylight-saving
    // change can skip midnight.
    parsed = date.startOfDay(Qt::LocalTime);
  }
  // A text with "Z" or an offset keeps its instant and is only re-expressed in local time.
  return parsed.timeSpec() == Qt::LocalTime ? parsed : parsed.toLocalTime();
}

QString decodeArchiveText(const Json* value) {
  if (!value || value->is_null()) return {};
  const QString text = jsonText(*value).value_or(QString());
  if (text.isEmpty()) return {};
  const QByteArray::FromBase64Result bytes =
      QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // Only the padded form counts as Base64: "N" or "ab" are words, not a byte or two of data.
  bool ascii = text.size() % 4 == 0;
  for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
  if (ascii && bytes && !bytes.decoded.isEmpty()) {
    // Valid Base64 alone proves little: "News" decodes to the bytes 35 EC 2C, which are not UTF-8,
    // so the plain word is returned below. Stateless makes a sequence cut off at the end count as
    // an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(*bytes);
    if (!decoder.hasError()) return decoded.trimmed();
  }
  return text.trimmed();
}

ArchiveProgramme parseArchiveProgramme(const Json& map) {
  ArchiveProgramme programme;
  programme.title = decodeArchiveText(member(map, {"title", "name"}));
  programme.start = parseArchiveTime(member(map, {"start_timestamp", "start"}));
  programme.end = parseArchiveTime(member(map, {"stop_timestamp", "end", "stop"}));
  return programme;
}

QList<ArchiveProgramme> parseArchiveList(const Json* value) {
  QList<ArchiveProgramme> programmes;
  if (!value || !value->is_array()) return programmes;
  for (const Json& entry : *value) {
    if (!entry.is_object()) throw ArchiveParseError("archive entry is not an object");
    ArchiveProgramme programme = parseArchiveProgramme(entry);
    // This test is what keeps titles non-empty in the result. The times are already parsed by
    // then, so an untitled entry with a time out of range still throws.
    if (!programme.title.isEmpty()) programmes << std::move(programme);
  }
  return programmes;
}

const Json* archiveListOf(const Json& answer) {
  if (!answer.is_object()) return nullptr;
  return member(answer, {"epg_listings", "listings", "epg"});
}

}  // namespace torvane

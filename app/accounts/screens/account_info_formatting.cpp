/*
 * Turns raw account field texts into display texts: dates and flags become dd/MM/yyyy or plain
 * English words, and translateAccountValue() can map such words to the interface language. A text
 * that a function does not recognise passes through it unchanged.
 */
#include "accounts/screens/account_info_formatting.h"

#include <QDateTime>
#include <QRegularExpression>

namespace torvane {

QString translateAccountValue(const QString& value, const Translations& t) {
  const QString lower = value.toLower();
  if (lower == QLatin1String("unknown")) return t.unknown();
  if (lower == QLatin1String("yes")) return t.yes();
  if (lower == QLatin1String("no")) return t.no();
  if (lower == QLatin1String("active")) return t.active();
  return value;
}

QString formatEpochDate(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("Unknown");
  static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
  if (!integer.match(text).hasMatch()) return text;
  bool ok = false;
  const qint64 seconds = text.toLongLong(&ok);
  // Overflow leaves ok false, and zero or a negative number also comes back as typed: "0" stays
  // "0" instead of becoming 01/01/1970.
  if (!ok || seconds <= 0 || seconds > 8'640'000'000'000LL) return text;
  const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
  // The local day can differ from the UTC day: 1700000000 is 14 November 2023, 22:13 UTC, and
  // shows as 15/11/2023 at UTC+2.
  return time.isValid() ? time.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : text;
}

QString formatYesNo(const QString& text) {
  const QString lower = text.toLower();
  if (lower == QLatin1String("1") || lower == QLatin1String("true")) return QStringLiteral("yes");
  if (lower == QLatin1String("0") || lower == QLatin1String("false")) return QStringLiteral("no");
  if (text.isEmpty()) return QStringLiteral("unknown");
  return text;
}

}  // namespace torvane

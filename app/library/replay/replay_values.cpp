/*
 * Converts provider values and clock times into what the catch-up screen uses: a colour number,
 * one server address, the now line's position and time texts. The functions share no state, and
 * the formatters take the 12- or 24-hour choice as an argument instead of asking the system
 * themselves.
 */
#include "library/replay/replay_values.h"

#include <algorithm>

#include "accounts/server_address.h"

namespace torvane {

std::optional<quint32> parseProviderColor(const Json* value) {
  if (!value || value->is_null()) return std::nullopt;
  QString text = jsonText(*value).value_or(QString()).trimmed();
  if (text.isEmpty()) return std::nullopt;
  text.remove(QLatin1Char('#'));
  text.remove(QStringLiteral("0x"));
  text.remove(QStringLiteral("0X"));
  // "#1E90FF" becomes "FF1E90FF" and so 0xFF1E90FF; eight digits keep the alpha they bring.
  if (text.size() == 6) text.prepend(QStringLiteral("FF"));
  bool ok = false;
  const qulonglong number = text.toULongLong(&ok, 16);
  if (!ok) return std::nullopt;
  return quint32(number & 0xFFFFFFFFu);
}

QString replayServerAddress(const std::optional<QString>& activeHost,
                            const std::optional<QString>& playerApiUrl,
                            const std::optional<QString>& dnsUrl) {
  if (activeHost && !activeHost->isEmpty()) return normalizeServerUrl(*activeHost);
  if (playerApiUrl) return normalizeServerUrl(*playerApiUrl);
  if (dnsUrl) return normalizeServerUrl(*dnsUrl);
  return normalizeServerUrl(QString());
}

double replayNowFraction(const QDateTime& clockNow) {
  // At 20:45 the result is 45 / 300 = 0.15, three quarters of the way through the first of the
  // timeline's five hour cells.
  const QDateTime hourStart(clockNow.date(), QTime(clockNow.time().hour(), 0), clockNow.timeSpec());
  const qint64 minutes = hourStart.secsTo(clockNow) / 60;
  return std::clamp(double(minutes) / 300.0, 0.0, 1.0);
}

bool systemUses24HourClock() {
  const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
  // Qt marks the AM/PM field of a time format with an "a" in either case, as in "h:mm AP".
  return !format.contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

QString formatTimeOfDay(const QTime& time, const QLocale& locale, bool use24Hour) {
  // The pattern is fixed, while the locale supplies the digits and the AM/PM text; "AP" is also
  // what makes "h" count from 1 to 12.
  return locale.toString(time, use24Hour ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
}

QString formatProgrammeTimeRange(const ArchiveProgramme& programme, const QLocale& locale, bool use24Hour) {
  if (!programme.start || !programme.end) return {};
  return formatTimeOfDay(programme.start->time(), locale, use24Hour) + QStringLiteral(" - ") +
         formatTimeOfDay(programme.end->time(), locale, use24Hour);
}

}  // namespace torvane

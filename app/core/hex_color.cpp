#include "core/hex_color.h"

namespace torvane {

namespace {
int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}
}  // namespace

std::optional<quint32> parseHexColor(const std::optional<QString>& text) {
  if (!text || text->isEmpty()) return std::nullopt;
  QString digits = QString(*text).remove(QLatin1Char('#')).trimmed();
  if (digits.size() == 6) digits.prepend(QLatin1String("FF"));
  if (digits.isEmpty()) return std::nullopt;
  // A leading sign is allowed; QString::toLongLong would also take "0x", which must fail.
  int start = 0;
  bool negative = false;
  if (digits[0] == QLatin1Char('+') || digits[0] == QLatin1Char('-')) {
    negative = digits[0] == QLatin1Char('-');
    start = 1;
  }
  if (start == digits.size()) return std::nullopt;
  quint64 value = 0;
  for (int i = start; i < digits.size(); ++i) {
    const int digit = hexDigit(digits[i]);
    if (digit < 0) return std::nullopt;
    value = (value << 4) | quint64(digit);  // higher bits fall off: only the low 32 are used
  }
  if (negative) value = ~value + 1;
  return quint32(value & 0xFFFFFFFFu);
}

}  // namespace torvane

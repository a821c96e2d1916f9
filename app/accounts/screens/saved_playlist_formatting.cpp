/*
 * Turns stored playlist data into identity keys, display texts, colours and entries, as pure
 * functions that report unreadable input through an empty optional or by returning the trimmed
 * text.
 */
#include "accounts/screens/saved_playlist_formatting.h"

#include <QDateTime>
#include <QRegularExpression>

#include "accounts/backend/provider_details.h"

namespace torvane {

// Two entries that differ just in playlist name or password share a key, so selecting, marking
// busy and deleting treat them as the same playlist.
QString savedPlaylistKey(const SavedPlaylistEntry& entry) {
  return entry.portalCode + QLatin1Char('|') + entry.username + QLatin1Char('|') + entry.activeHost;
}

QString playlistDisplayName(const SavedPlaylistEntry& entry) {
  return entry.playlistName.isEmpty() ? entry.username : entry.playlistName;
}

QString playlistServerLabel(const SavedPlaylistEntry& entry) {
  return chooseServerDisplayName(entry.serverDetails, entry.portalCode, entry.serverName, entry.activeHost);
}

std::optional<QColor> parseThemeColorHex(const QString& text) {
  QString hex = text.trimmed();
  if (hex.isEmpty()) return std::nullopt;
  if (hex.startsWith(QLatin1Char('#'))) {
    hex.remove(0, 1);
  } else if (hex.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    hex.remove(0, 2);
  }
  static const QRegularExpression digits(QStringLiteral("^[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$"));
  if (!digits.match(hex).hasMatch()) return std::nullopt;
  // Six digits carry no alpha, so the colour is made opaque: "#6D0B07" becomes FF6D0B07.
  if (hex.size() == 6) hex.prepend(QStringLiteral("FF"));
  return QColor::fromRgba(hex.toUInt(nullptr, 16));
}

QString formatExpiryDate(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  // This is 100 million days in milliseconds; larger values in either direction are handed back as
  // text.
  constexpr qint64 kLimitMs = 8'640'000'000'000'000LL;
  const auto format = [](const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
  };
  static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
  if (integer.match(trimmed).hasMatch()) {
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // The digits do not fit into 64 bits.
    if (!ok) return trimmed;
    // Decided by length, a sign included: "1700000000" has 10 characters, is taken as seconds and
    // multiplied by 1000, and falls on 14 November 2023 in UTC.
    const bool seconds = trimmed.size() < 13;
    const qint64 limit = seconds ? kLimitMs / 1000 : kLimitMs;
    if (value > limit || value < -limit) return trimmed;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(seconds ? value * 1000 : value, Qt::UTC);
    return time.isValid() ? format(time) : trimmed;
  }
  QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(trimmed, Qt::ISODate);
  if (!parsed.isValid()) return trimmed;
  return format(parsed);
}

// Any exception becomes "none", so a caller looping over the stored list can skip one bad text and
// go on.
std::optional<SavedPlaylistEntry> parseSavedPlaylistEntry(const QString& text,
                                                          const SecretProtector& secrets) {
  try {
    const std::optional<Json> json = parseJson(text);
    if (!json || !json->is_object()) return std::nullopt;
    return SavedPlaylistEntry::fromJson(*json, secrets);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace torvane

#pragma once

#include <QByteArray>
#include <QString>

namespace torvane {

struct AccountRecord;

// True when the text contains "://", ".", ":" or "/" (an address rather than a provider code).
bool looksLikeServerAddress(const QString& text);

// Two lower-case hexadecimal digits.
QString hexByte(quint8 byte);
// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
QString sha256Hex(const QByteArray& bytes);

// The stable identity of an account: SHA-256 hex of "provider:" + code + "|" + user name, or
// "direct:" + normalised address + "|" + user name (code and user name trimmed, case kept).
QString accountKey(const AccountRecord& account);

// "account_playback_blocked_" + key.
QString playbackBlockedKey(const QString& accountKey);

// First 24 hex digits of SHA-256 of lower-case server origin + "|" + lower-case user name;
// empty when either is blank. Scopes per-server caches (the trending catalogue).
QString serverUserKey(const QString& server, const QString& userName);

}  // namespace torvane

#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "accounts/saved_playlist_entry.h"

namespace torvane {

// The identity of a saved playlist: portalCode|username|activeHost, the form of `selected_user_key`.
QString savedPlaylistKey(const SavedPlaylistEntry& entry);

// The name shown for an entry: its playlist name, or its user name when that is empty.
QString playlistDisplayName(const SavedPlaylistEntry& entry);

// The server line of a card and of the details.
QString playlistServerLabel(const SavedPlaylistEntry& entry);

// A colour text (optional "#" or "0x", then exactly 6 or 8 hex digits, AARRGGBB) or none.
std::optional<QColor> parseThemeColorHex(const QString& text);

// An expiry as dd/MM/yyyy in local time: seconds (under 13 digits) or milliseconds since the
// epoch, or an ISO 8601 date; anything else comes back trimmed.
QString formatExpiryDate(const QString& text);

// One stored text as an entry; none when it is not a JSON object or cannot be read.
std::optional<SavedPlaylistEntry> parseSavedPlaylistEntry(const QString& text,
                                                          const SecretProtector& secrets);

}  // namespace torvane

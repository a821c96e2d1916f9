#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace torvane {

class PreferencesStore;

namespace PlayerPreferenceKeys {
inline const QString volume = QStringLiteral("player_volume");
inline const QString lastAudibleVolume = QStringLiteral("player_last_audible_volume");
inline const QString userAgent = QStringLiteral("player_user_agent");
inline const QString playbackRate = QStringLiteral("player_playback_rate");
inline const QString aspectMode = QStringLiteral("player_aspect_mode");
inline const QString subtitleFontSize = QStringLiteral("player_subtitle_font_size");
inline const QString subtitleColor = QStringLiteral("player_subtitle_color");
inline const QString subtitleBackgroundOpacity = QStringLiteral("player_subtitle_background_opacity");
inline const QString subtitleDelayMs = QStringLiteral("player_subtitle_delay_ms");
inline const QString trackPrefix = QStringLiteral("player_track_");  // + kind + "_" + sanitised key
}  // namespace PlayerPreferenceKeys

// The live formats a user may choose: "ts" first, then the account's formats normalised,
// without "auto" and without repeats, in their order.
QStringList allowedLiveStreamFormats(const QStringList& formats);

// Stateless reader and writer of the player volume, the User-Agent of stream requests and the
// settings' player type and live format. Reads the store afresh on every call.
class PlayerPreferences {
 public:
  // nullptr: the process-wide store at each call.
  explicit PlayerPreferences(PreferencesStore& store) : store_(&store) {}

  static constexpr const char* kDefaultUserAgent = "VLC/3.0";

  double loadPlayerVolume() const;       // 0..100, default 100
  double loadLastAudibleVolume() const;  // 1..100, default 100
  void savePlayerVolume(double volume) const;
  QString loadUserAgent() const;
  // {"User-Agent": value}, or empty when the stored value is "Default" or blank.
  QMap<QString, QString> loadPlaybackHeaders() const;

  // "auto", "builtin", "vlc" or "native"; "auto" for anything else.
  QString readPlayerType() const;
  // False when the write failed (logged; the stored value stays).
  bool savePlayerType(const QString& value) const;
  bool saveLiveStreamType(const QString& value) const;
  // The live format of a playback start: `live_stream_type` normalised ("ts" when absent or
  // "auto"), kept only when `allowedFormats` (when given) allows it, else "ts".
  QString readLiveStreamFormat(const std::optional<QStringList>& allowedFormats = std::nullopt) const;

 private:
  PreferencesStore& store() const { return *store_; }
  PreferencesStore* store_;
};

}  // namespace torvane

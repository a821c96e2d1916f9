/*
 * Reads and writes the player's volume, request User-Agent, player type and live stream format.
 * Values are checked on reading as well as on writing, so an unexpected stored value turns into a
 * default or the nearest bound. The allowed-format list and the live format reader use the same
 * normalising, which lets them be compared as plain strings.
 */
#include "player/player_preferences.h"

#include <algorithm>
#include <cmath>

#include "accounts/server_address.h"
#include "core/preference_keys.h"
#include "platform/preferences_store.h"

namespace torvane {
namespace {

const QStringList kPlayerTypes = {QStringLiteral("auto"), QStringLiteral("builtin"), QStringLiteral("vlc"),
                                  QStringLiteral("native")};

// Absent, NaN and infinite values all take the fallback; only finite ones are clamped, so 130
// becomes 100.
double clampFinite(std::optional<double> value, double fallback, double low, double high) {
  const double v = value && std::isfinite(*value) ? *value : fallback;
  return std::clamp(v, low, high);
}

}  // namespace

QStringList allowedLiveStreamFormats(const QStringList& formats) {
  QStringList result{QStringLiteral("ts")};
  for (const QString& format : formats) {
    const QString normalised = normalizeStreamFormat(format);
    // Checked after normalising, so different spellings that normalise to one format are kept
    // once. An empty input still gives "ts".
    if (normalised == QLatin1String("auto") || result.contains(normalised)) continue;
    result.append(normalised);
  }
  return result;
}

double PlayerPreferences::loadPlayerVolume() const {
  return clampFinite(store().getDouble(PlayerPreferenceKeys::volume), 100, 0, 100);
}

double PlayerPreferences::loadLastAudibleVolume() const {
  // The lower bound is 1, so restoring this volume after a mute cannot give silence.
  return clampFinite(store().getDouble(PlayerPreferenceKeys::lastAudibleVolume), 100, 1, 100);
}

void PlayerPreferences::savePlayerVolume(double volume) const {
  const double value = clampFinite(volume, 100, 0, 100);
  PreferencesStore::Batch batch;
  batch.set(PlayerPreferenceKeys::volume, value);
  // Volume 0 leaves the last audible value alone: saving 40 and then 0 stores volume 0 but keeps
  // 40 for unmuting.
  if (value > 0) batch.set(PlayerPreferenceKeys::lastAudibleVolume, value);
  PreferencesStore::logWriteFailure(store().commit(batch), "Player volume");
}

QString PlayerPreferences::loadUserAgent() const {
  return store().getString(PlayerPreferenceKeys::userAgent).value_or(QString::fromLatin1(kDefaultUserAgent));
}

QMap<QString, QString> PlayerPreferences::loadPlaybackHeaders() const {
  const QString agent = loadUserAgent();
  // Trimming serves only the blank test; any other value goes into the header exactly as stored.
  // An absent preference is not blank, since loadUserAgent then supplies the built-in default.
  if (agent == QLatin1String("Default") || agent.trimmed().isEmpty()) return {};
  return {{QStringLiteral("User-Agent"), agent}};
}

QString PlayerPreferences::readPlayerType() const {
  const QString value = store().getString(PreferenceKeys::selectedPlayerType).value_or(QString());
  return kPlayerTypes.contains(value) ? value : QStringLiteral("auto");
}

bool PlayerPreferences::savePlayerType(const QString& value) const {
  return PreferencesStore::logWriteFailure(
      store().setString(PreferenceKeys::selectedPlayerType,
                        kPlayerTypes.contains(value) ? value : QStringLiteral("auto")),
      "Player type");
}

bool PlayerPreferences::saveLiveStreamType(const QString& value) const {
  QString format = normalizeStreamFormat(value);
  // "auto" is never stored as the live format; it is saved as "ts", and the reader applies the
  // same replacement.
  if (format == QLatin1String("auto")) format = QStringLiteral("ts");
  return PreferencesStore::logWriteFailure(store().setString(PreferenceKeys::liveStreamType, format),
                                           "Live stream type");
}

QString PlayerPreferences::readLiveStreamFormat(const std::optional<QStringList>& allowedFormats) const {
  QString format =
      normalizeStreamFormat(store().getString(PreferenceKeys::liveStreamType).value_or(QStringLiteral("ts")));
  if (format == QLatin1String("auto")) format = QStringLiteral("ts");
  // Passing no list means no restriction, while an empty list allows only "ts". The stored choice
  // is not changed by this fallback.
  if (allowedFormats && !allowedLiveStreamFormats(*allowedFormats).contains(format))
    return QStringLiteral("ts");
  return format;
}

}  // namespace torvane

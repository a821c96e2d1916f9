/*
 * Keeps the playback rate, aspect mode, subtitle style and remembered track ids in a
 * PreferencesStore. Rate and subtitle style pass the same normalising on load and on save, so an
 * out-of-range stored number is corrected when read and a bad argument is corrected before it is
 * written. Track ids are stored as given; only the content key in their preference name is
 * sanitised. Nothing is cached here, so each load reads the store again.
 */
#include "player/playback_options_store.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "platform/preferences_store.h"
#include "player/player_preferences.h"

namespace torvane {
namespace {

constexpr double kRates[] = {0.5, 1.0, 1.25, 1.5, 2.0};

// Replaces NaN and both infinities before clamping, because std::clamp would let NaN through. An
// infinite font size therefore becomes the fallback 32, not the bound 52, while a finite 60
// becomes 52.
double clampNumber(double value, double fallback, double low, double high) {
  return std::clamp(std::isfinite(value) ? value : fallback, low, high);
}

// Expects a key that already went through sanitizeTrackKey: a subtitle choice for "channel:12"
// ends up under "player_track_subtitle_channel_12".
QString trackKey(RememberedTrackType kind, const QString& sanitised) {
  return PlayerPreferenceKeys::trackPrefix + rememberedTrackTypeName(kind) + QLatin1Char('_') + sanitised;
}

}  // namespace

// These words are part of the stored keys, so changing one would leave the choices saved under the
// old word unread.
QString rememberedTrackTypeName(RememberedTrackType type) {
  switch (type) {
    case RememberedTrackType::audio:
      return QStringLiteral("audio");
    case RememberedTrackType::subtitle:
      return QStringLiteral("subtitle");
    case RememberedTrackType::video:
      break;
  }
  return QStringLiteral("video");
}

SubtitleStyle SubtitleStyle::clamped() const {
  SubtitleStyle s = *this;
  s.fontSize = clampNumber(fontSize, 32, 18, 52);
  s.backgroundOpacity = clampNumber(backgroundOpacity, 0.67, 0, 1);
  s.delayMs = std::clamp(delayMs, -5000, 5000);
  return s;
}

QString sanitizeTrackKey(const QString& contentKey) {
  static const QRegularExpression unsafe(QStringLiteral("[^a-zA-Z0-9_-]"));
  QString key = contentKey;
  return key.replace(unsafe, QStringLiteral("_"));
}

QString channelContentKey(const QString& streamId) {
  return QStringLiteral("channel:") + streamId;
}
QString movieContentKey(const QString& streamId) {
  return QStringLiteral("movie:") + streamId;
}
QString seriesContentKey(const QString& seriesId) {
  return QStringLiteral("series:") + seriesId;
}

// Exact comparison works because all five rates have an exact binary form. There is no rounding to
// the nearest rate: 1.3 gives 1.0, not 1.25, and NaN matches nothing and also gives 1.0.
double normalizePlaybackRate(double rate) {
  for (double r : kRates) {
    if (rate == r) return r;
  }
  return 1.0;
}

SavedPlaybackOptions PlaybackOptionsStore::loadPlaybackOptions() const {
  PreferencesStore& prefs = store();
  SavedPlaybackOptions options;
  options.playbackRate =
      normalizePlaybackRate(prefs.getDouble(PlayerPreferenceKeys::playbackRate).value_or(1.0));
  // A missing name turns into an empty string, which matches no mode, so absent and unknown names
  // both end as fit.
  options.aspectMode =
      aspectModeFromName(prefs.getString(PlayerPreferenceKeys::aspectMode).value_or(QString()))
          .value_or(PlayerAspectMode::fit);
  SubtitleStyle style;
  style.fontSize = prefs.getDouble(PlayerPreferenceKeys::subtitleFontSize).value_or(32);
  // Stored as a 64-bit integer so that opaque white stays positive; the cast back keeps the low 32
  // bits.
  style.color = quint32(prefs.getInt(PlayerPreferenceKeys::subtitleColor).value_or(0xFFFFFFFFLL));
  style.backgroundOpacity = prefs.getDouble(PlayerPreferenceKeys::subtitleBackgroundOpacity).value_or(0.67);
  // The clamp has to come before the narrowing to int: a stored 4294967296 becomes 5000 here,
  // whereas narrowing first would make it 0.
  style.delayMs =
      int(std::clamp<qint64>(prefs.getInt(PlayerPreferenceKeys::subtitleDelayMs).value_or(0), -5000, 5000));
  options.subtitleStyle = style.clamped();
  return options;
}

void PlaybackOptionsStore::saveAspectMode(PlayerAspectMode mode) const {
  PreferencesStore::logWriteFailure(store().setString(PlayerPreferenceKeys::aspectMode, aspectModeName(mode)),
                                    "Aspect mode");
}

void PlaybackOptionsStore::savePlaybackRate(double rate) const {
  PreferencesStore::logWriteFailure(
      store().setDouble(PlayerPreferenceKeys::playbackRate, normalizePlaybackRate(rate)), "Playback rate");
}

void PlaybackOptionsStore::saveSubtitleStyle(const SubtitleStyle& style) const {
  const SubtitleStyle s = style.clamped();
  PreferencesStore::Batch batch;
  batch.set(PlayerPreferenceKeys::subtitleFontSize, s.fontSize);
  batch.set(PlayerPreferenceKeys::subtitleColor, qint64(s.color));
  batch.set(PlayerPreferenceKeys::subtitleBackgroundOpacity, s.backgroundOpacity);
  batch.set(PlayerPreferenceKeys::subtitleDelayMs, qint64(s.delayMs));
  PreferencesStore::logWriteFailure(store().commit(batch), "Subtitle style");
}

SavedTrackSelection PlaybackOptionsStore::loadSavedTracks(const QString& contentKey) const {
  const QString key = sanitizeTrackKey(contentKey);
  PreferencesStore& prefs = store();
  // The order must follow the fields of SavedTrackSelection. All three have the same type, so the
  // compiler would not notice a swap.
  return {prefs.getString(trackKey(RememberedTrackType::audio, key)),
          prefs.getString(trackKey(RememberedTrackType::subtitle, key)),
          prefs.getString(trackKey(RememberedTrackType::video, key))};
}

void PlaybackOptionsStore::saveTrackChoice(const QString& contentKey, const QString& trackId,
                                           RememberedTrackType kind) const {
  PreferencesStore::logWriteFailure(store().setString(trackKey(kind, sanitizeTrackKey(contentKey)), trackId),
                                    "Track choice");
}

}  // namespace torvane

#pragma once

#include <QString>
#include <optional>

#include "player/player_aspect_mode.h"

namespace torvane {

class PreferencesStore;

// The middle word of the `player_track_` keys: names and order are part of the stored format.
enum class RememberedTrackType { audio, subtitle, video };
QString rememberedTrackTypeName(RememberedTrackType type);

// The subtitle look and delay; immutable, changed by the with* copies.
struct SubtitleStyle {
  double fontSize = 32;             // 18..52
  quint32 color = 0xFFFFFFFF;       // ARGB
  double backgroundOpacity = 0.67;  // 0..1
  int delayMs = 0;                  // -5000..5000

  SubtitleStyle withFontSize(double v) const {
    auto s = *this;
    s.fontSize = v;
    return s;
  }
  SubtitleStyle withColor(quint32 v) const {
    auto s = *this;
    s.color = v;
    return s;
  }
  SubtitleStyle withBackgroundOpacity(double v) const {
    auto s = *this;
    s.backgroundOpacity = v;
    return s;
  }
  SubtitleStyle withDelayMs(int v) const {
    auto s = *this;
    s.delayMs = v;
    return s;
  }
  // The same style with every field inside its range.
  SubtitleStyle clamped() const;
  bool operator==(const SubtitleStyle&) const = default;
};

struct SavedPlaybackOptions {
  double playbackRate = 1.0;  // 0.5, 1.0, 1.25, 1.5 or 2.0
  PlayerAspectMode aspectMode = PlayerAspectMode::fit;
  SubtitleStyle subtitleStyle;
};

struct SavedTrackSelection {
  std::optional<QString> audioTrackId;
  std::optional<QString> subtitleTrackId;
  std::optional<QString> videoTrackId;
  bool isEmpty() const { return !audioTrackId && !subtitleTrackId && !videoTrackId; }
  bool operator==(const SavedTrackSelection&) const = default;
};

// Every character outside [a-zA-Z0-9_-] becomes "_" ("channel:12" -> "channel_12").
QString sanitizeTrackKey(const QString& contentKey);
// The content keys: "channel:" + stream id, "movie:" + stream id, "series:" + series id.
QString channelContentKey(const QString& streamId);
QString movieContentKey(const QString& streamId);
QString seriesContentKey(const QString& seriesId);

// One of the five playback rates, else 1.0.
double normalizePlaybackRate(double rate);

// Stateless store of the rate, aspect mode, subtitle look and remembered tracks.
class PlaybackOptionsStore {
 public:
  explicit PlaybackOptionsStore(PreferencesStore& store) : store_(&store) {}

  SavedPlaybackOptions loadPlaybackOptions() const;
  void saveAspectMode(PlayerAspectMode mode) const;
  void savePlaybackRate(double rate) const;
  // The four subtitle keys land together (clamped).
  void saveSubtitleStyle(const SubtitleStyle& style) const;
  SavedTrackSelection loadSavedTracks(const QString& contentKey) const;
  void saveTrackChoice(const QString& contentKey, const QString& trackId, RememberedTrackType kind) const;

 private:
  PreferencesStore& store() const { return *store_; }
  PreferencesStore* store_;
};

}  // namespace torvane

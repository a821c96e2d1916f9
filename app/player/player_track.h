#pragma once

#include <QList>
#include <QString>
#include <optional>

struct mpv_node;

namespace torvane {

enum class TrackKind { video, audio, subtitle };

// One entry of the engine's track lists. The pseudo-entries "auto" (the engine chooses) and
// "no" (no track) carry only their id.
struct PlayerTrack {
  QString id;
  std::optional<QString> title;
  std::optional<QString> language;
  std::optional<int> width;
  std::optional<int> height;
  std::optional<double> fps;

  bool isPseudo() const { return id == QLatin1String("auto") || id == QLatin1String("no"); }
  bool operator==(const PlayerTrack&) const = default;
};

// The three track lists, each beginning with "auto" and "no" before the stream's own tracks.
struct PlayerTracks {
  QList<PlayerTrack> video = pseudoEntries();
  QList<PlayerTrack> audio = pseudoEntries();
  QList<PlayerTrack> subtitle = pseudoEntries();

  const QList<PlayerTrack>& of(TrackKind kind) const;
  bool contains(TrackKind kind, const QString& id) const;
  static QList<PlayerTrack> pseudoEntries();
  bool operator==(const PlayerTracks&) const = default;
};

// The selected track of each kind as the engine reports it ("auto", "no" or a track id).
struct SelectedTracks {
  QString video = QStringLiteral("auto");
  QString audio = QStringLiteral("auto");
  QString subtitle = QStringLiteral("auto");

  const QString& of(TrackKind kind) const;
  QString& of(TrackKind kind);
  bool operator==(const SelectedTracks&) const = default;
};

// The row text of an audio or subtitle track: its title, else its language, else its id (so the
// pseudo-entries read "auto" and "no").
QString trackLabel(const PlayerTrack& track);

// Parses libmpv's "track-list" node (an array of maps). Unknown types and malformed entries
// are skipped.
PlayerTracks parseTrackList(const mpv_node& node);

}  // namespace torvane

/*
 * Holds the decisions of the live player as functions without state: stepping through the channel
 * list, finding the current and next programme, and producing the texts for times and video
 * tracks. Results depend on the arguments alone, apart from the local time zone used for clock
 * texts.
 */
#include "player/live_player_logic.h"

#include <algorithm>

#include "player/player_controls_logic.h"

namespace torvane {
namespace {

// The engine's own video tracks (the list after "auto" and "no").
QList<PlayerTrack> ownVideoTracks(const PlayerTracks& tracks) {
  QList<PlayerTrack> own;
  for (const PlayerTrack& t : tracks.video) {
    if (!t.isPseudo()) own << t;
  }
  return own;
}

std::optional<PlayerTrack> selectedVideoTrack(const PlayerTracks& tracks, const SelectedTracks& selected) {
  for (const PlayerTrack& t : tracks.video) {
    // Pseudo entries are passed over even when their id is the selected one, so with "auto"
    // selected no track is found here.
    if (!t.isPseudo() && t.id == selected.video) return t;
  }
  return std::nullopt;
}

template <typename Label>
QString labelOfSelectedElseFirst(const PlayerTracks& tracks, const SelectedTracks& selected, Label label,
                                 const QString& none) {
  if (const auto chosen = selectedVideoTrack(tracks, selected)) {
    const QString text = label(*chosen);
    // A selected track whose label is only the `none` text does not settle it: if its frame rate
    // reads "--", the first real track's label is used instead.
    if (text != none) return text;
  }
  const QList<PlayerTrack> own = ownVideoTracks(tracks);
  return own.isEmpty() ? none : label(own.first());
}

}  // namespace

int liveStartIndex(const QList<Channel>& channelList, const Channel& channel, int startIndex) {
  for (int i = 0; i < channelList.size(); ++i) {
    // The first match wins when a stream id is listed twice. The fallback index is returned as
    // given, without a range check.
    if (channelList[i].streamId == channel.streamId) return i;
  }
  return startIndex;
}

int nextLiveIndex(int currentIndex, int count) {
  if (count <= 0) return -1;
  const int next = currentIndex + 1;
  // With 3 channels, 2 goes to 0, and so does an index that lies outside the list, such as 7 or
  // -5.
  return next >= count || next < 0 ? 0 : next;
}

int previousLiveIndex(int currentIndex, int count) {
  if (count <= 0) return -1;
  // The min pulls an index past the end back into the list: 9 of 3 channels gives 2, not 8.
  return currentIndex <= 0 ? count - 1 : std::min(currentIndex - 1, count - 1);
}

std::optional<ShortEpgEntry> currentProgramme(const QList<ShortEpgEntry>& entries, const QDateTime& clock) {
  for (const ShortEpgEntry& e : entries) {
    // The end is exclusive, so at 10:00 sharp a programme that ends then is over and the one that
    // starts then is running.
    if (e.start <= clock && e.end > clock) return e;
  }
  return std::nullopt;
}

std::optional<ShortEpgEntry> nextProgramme(const QList<ShortEpgEntry>& entries, const QDateTime& clock) {
  // The entries may come in any order, so a copy is sorted by start; those with equal starts keep
  // their given order.
  QList<ShortEpgEntry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ShortEpgEntry& a, const ShortEpgEntry& b) { return a.start < b.start; });
  for (const ShortEpgEntry& e : sorted) {
    if (e.start > clock) return e;
  }
  return std::nullopt;
}

QString formatClock12h(const QDateTime& time) {
  const QTime t = time.toLocalTime().time();
  // Hour 0 becomes 12 AM, 12 stays 12 PM and 13 becomes 1 PM.
  const int hour = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
  return QStringLiteral("%1:%2 %3")
      .arg(hour)
      .arg(t.minute(), 2, 10, QLatin1Char('0'))
      .arg(t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString programmeTimeRange(const ShortEpgEntry& entry) {
  return formatClock12h(entry.start) + QStringLiteral("–") + formatClock12h(entry.end);
}

QString liveResolutionLabel(const PlayerTracks& tracks, const SelectedTracks& selected) {
  return labelOfSelectedElseFirst(tracks, selected, &videoTrackResolution, QStringLiteral("auto"));
}

QString liveFpsLabel(const PlayerTracks& tracks, const SelectedTracks& selected) {
  return labelOfSelectedElseFirst(tracks, selected, &videoTrackFps, QStringLiteral("--"));
}

}  // namespace torvane

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "catalogue/channel.h"
#include "player/player_records.h"
#include "player/player_track.h"

namespace torvane {

// The position of `channel` in the zap list by stream id, else `startIndex`.
int liveStartIndex(const QList<Channel>& channelList, const Channel& channel, int startIndex);
// The neighbours in the zap list, wrapping around (the last goes to 0; 0, or below, to the last).
int nextLiveIndex(int currentIndex, int count);
int previousLiveIndex(int currentIndex, int count);

// The first entry, in list order, running at `clock` (start not after it, end after it).
std::optional<ShortEpgEntry> currentProgramme(const QList<ShortEpgEntry>& entries, const QDateTime& clock);
// The earliest entry starting after `clock`.
std::optional<ShortEpgEntry> nextProgramme(const QList<ShortEpgEntry>& entries, const QDateTime& clock);

// "9:05 AM", "12:30 PM" in local time (the hour modulo 12, 0 shown as 12).
QString formatClock12h(const QDateTime& time);
// "10:00 AM–10:30 AM" (an en dash, no blanks).
QString programmeTimeRange(const ShortEpgEntry& entry);

// The resolution of the selected video track, else of the first listed one; "auto" without one.
QString liveResolutionLabel(const PlayerTracks& tracks, const SelectedTracks& selected);
// The frame rate of the selected video track, else of the first listed one; "--" without one.
QString liveFpsLabel(const PlayerTracks& tracks, const SelectedTracks& selected);

}  // namespace torvane

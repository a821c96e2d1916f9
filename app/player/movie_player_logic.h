#pragma once

#include <QString>
#include <optional>

#include "player/player_records.h"

namespace torvane {

// server/movie/user/password/<stream id>.<extension> ("mp4" when none); empty when the server,
// the user name, the password or the stream id is missing. Holds the password: never log it.
QString movieStreamUrl(const QString& server, const QString& userName, const QString& password,
                       const QString& streamId, const QString& containerExtension);

// Where a double tap at `x` of a `width` lands: below 35 % backward, above 65 % forward, else
// (and for a width that is not above 0) the centre.
PlayerDoubleTapZone seekZoneFor(double x, double width);

// A resume point in whole seconds, as the movie and episode players store it.
struct ResumePoint {
  qint64 position = 0;
  qint64 duration = 0;
};

// What a progress save stores for an engine position and duration (seconds, truncated): nothing
// before the first second, and nothing within the last 5 s of a known duration, so that an
// earlier point survives the end of the film.
std::optional<ResumePoint> resumePointToSave(double positionSeconds, double durationSeconds);

// The target of a resume once the duration is known: the saved point, or 8 s before the end
// when the point lies at or past it; none when that is not above 0.
std::optional<double> resumeSeekTarget(double savedSeconds, double durationSeconds);

}  // namespace torvane

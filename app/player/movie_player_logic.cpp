/*
 * Builds a film's stream address and holds the arithmetic of the movie player: where a double tap
 * lands, which position is worth saving, and where a resume should jump to. The functions keep no
 * state.
 */
#include "player/movie_player_logic.h"

#include <algorithm>
#include <cmath>

#include "accounts/server_address.h"

namespace torvane {

QString movieStreamUrl(const QString& server, const QString& userName, const QString& password,
                       const QString& streamId, const QString& containerExtension) {
  const QString id = streamId.trimmed();
  if (id.isEmpty()) return {};
  const QString extension =
      containerExtension.trimmed().isEmpty() ? QStringLiteral("mp4") : containerExtension.trimmed();
  return buildStreamUrl(normalizeServerUrl(server), StreamKind::movie, userName.trimmed(), password.trimmed(),
                        id + QLatin1Char('.') + extension);
}

PlayerDoubleTapZone seekZoneFor(double x, double width) {
  // Written as a negation so that a NaN width also ends in the centre.
  if (!(width > 0) || !std::isfinite(x)) return PlayerDoubleTapZone::center;
  // Taps outside the width count as its edges: x = -10 gives 0, hence backward. Exactly 0.35 or
  // 0.65 is still the centre.
  const double f = std::clamp(x / width, 0.0, 1.0);
  if (f < 0.35) return PlayerDoubleTapZone::backward;
  if (f > 0.65) return PlayerDoubleTapZone::forward;
  return PlayerDoubleTapZone::center;
}

std::optional<ResumePoint> resumePointToSave(double positionSeconds, double durationSeconds) {
  // NaN, infinite and negative values become 0, so an unknown duration skips the end test below.
  const auto whole = [](double s) { return std::isfinite(s) && s > 0 ? qint64(s) : qint64(0); };
  const qint64 p = whole(positionSeconds);
  const qint64 d = whole(durationSeconds);
  if (p <= 0) return std::nullopt;
  // With a duration of 100, position 94 is stored and 95 is not.
  if (d >= 1 && p >= d - 5) return std::nullopt;
  return ResumePoint{p, d};
}

std::optional<double> resumeSeekTarget(double savedSeconds, double durationSeconds) {
  double target = savedSeconds;
  // With a duration of 100, a saved 100 becomes 92 while 99 stays. A duration of 6 gives -2, so
  // there is no target.
  if (target >= durationSeconds) target = durationSeconds - 8;
  if (!(target > 0)) return std::nullopt;
  return target;
}

}  // namespace torvane

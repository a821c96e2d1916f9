/*
 * Holds the players' control rules as free functions without player state: texts for times and
 * video tracks, the target of a relative seek, and the action for a key press. Missing or unusable
 * track data falls back to a placeholder or another field, and a key without an available action
 * gives nothing.
 */
#include "player/player_controls_logic.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/translations.h"

namespace torvane {

// Fractions of a second are dropped, not rounded. 3725000 ms is 3725 s, so 1 hour, 2 minutes and 5
// seconds, shown as "1:02:05"; 1999 ms shows "00:01".
QString formatPlaybackTime(qint64 milliseconds) {
  const qint64 total = std::max<qint64>(0, milliseconds) / 1000;
  const qint64 hours = total / 3600;
  const int minutes = int(total / 60 % 60);
  const int seconds = int(total % 60);
  const QString mmss =
      QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
  return hours > 0 ? QString::number(hours) + QLatin1Char(':') + mmss : mmss;
}

QString videoTrackFps(const PlayerTrack& track) {
  if (track.fps && std::isfinite(*track.fps)) {
    QString text = QString::number(*track.fps, 'g', 10);
    // The 'g' format drops trailing zeros, so 25 arrives as "25" and gets its ".0" back. 29.97
    // already has a point, and text in exponent form must not get a suffix.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
  }
  // Takes the first number directly before "fps", with or without a space: "1080p 50 FPS" gives
  // "50", since 1080 is followed by "p".
  static const QRegularExpression pattern(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*fps"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(track.title.value_or(QString()));
  return match.hasMatch() ? match.captured(1) : QStringLiteral("--");
}

QString videoTrackResolution(const PlayerTrack& track) {
  if (track.width && track.height) return QStringLiteral("%1x%2").arg(*track.width).arg(*track.height);
  if (track.title && !track.title->isEmpty()) return *track.title;
  return QStringLiteral("auto");
}

QString qualityLabel(const QString& text) {
  if (text.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0) {
    return Translations::ofAppLanguage().translate(QStringLiteral("auto"));
  }
  return text;
}

double relativeSeekTarget(double position, double offset, double duration) {
  double target = (std::isfinite(position) ? position : 0) + offset;
  // Written as a negated comparison so that NaN, which fails every ordering test, also becomes 0.
  if (!(target > 0)) target = 0;
  // A duration of 0 or NaN counts as unknown and sets no upper limit. With position 95, offset 10
  // and duration 100 the target is 100; with duration 0 it is 105.
  if (duration > 0 && target > duration) target = duration;
  return target;
}

std::optional<PlayerKeyAction> playerKeyAction(int key, Qt::KeyboardModifiers modifiers, bool hasSeek,
                                               bool hasPreviousNext) {
  // Keypad keys carry their own modifier flag; it does not count as held.
  const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
  // Must come before the general modifier check, which would refuse Shift. Both key codes are
  // accepted, so it works whether the press is reported as the question mark or as the slash.
  if (held == Qt::ShiftModifier && (key == Qt::Key_Question || key == Qt::Key_Slash))
    return PlayerKeyAction::help;
  if (held != Qt::NoModifier) return std::nullopt;
  switch (key) {
    case Qt::Key_Space:
    case Qt::Key_K:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
    case Qt::Key_MediaTogglePlayPause:
      return PlayerKeyAction::playPause;
    case Qt::Key_M:
    case Qt::Key_VolumeMute:
      return PlayerKeyAction::toggleMute;
    case Qt::Key_Left:
    case Qt::Key_J:
    case Qt::Key_AudioRewind:
      // The explicit optional gives both branches of the conditional a common type; a bare enum
      // value and std::nullopt have none.
      return hasSeek ? std::optional(PlayerKeyAction::seekBackward) : std::nullopt;
    case Qt::Key_Right:
    case Qt::Key_L:
    case Qt::Key_AudioForward:
      return hasSeek ? std::optional(PlayerKeyAction::seekForward) : std::nullopt;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
      return hasPreviousNext ? std::optional(PlayerKeyAction::previous) : std::nullopt;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      return hasPreviousNext ? std::optional(PlayerKeyAction::next) : std::nullopt;
    case Qt::Key_F:
      return PlayerKeyAction::toggleFullscreen;
    case Qt::Key_Escape:
      return PlayerKeyAction::exit;
    case Qt::Key_F1:
      return PlayerKeyAction::help;
    default:
      return std::nullopt;
  }
}

}  // namespace torvane

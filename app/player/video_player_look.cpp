/*
 * Turns aspect modes and subtitle styles into libmpv property names with text values, then sends
 * them to the player one at a time. Subtitle values first pass through a SubtitleViewStyle, so the
 * numbers sent come from that one description. Each send is awaited, and the player may be
 * destroyed between two of them.
 */
#include "player/video_player_look.h"

#include <QLoggingCategory>
#include <QPointer>
#include <cmath>

#include "player/restore_saved_tracks.h"
#include "player/video_player.h"

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcLook, "torvane.player.look", QtInfoMsg)

QString mpvColor(quint32 argb) {
  // Padding to eight digits keeps a low alpha in place: 0x0A000000 becomes #0A000000.
  return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper();
}

// The list is taken by value, so the coroutine frame owns it across suspensions. A refused
// property is only logged, and the rest are still applied.
QCoro::Task<> applyAll(QPointer<VideoPlayer> player, QList<std::pair<QString, QString>> properties) {
  for (const auto& [name, value] : properties) {
    if (!player) co_return;
    try {
      co_await player->setProperty(name, value);
    } catch (const std::exception& error) {
      qCWarning(lcLook) << "property" << name << "refused:" << error.what();
    }
  }
}

}  // namespace

QCoro::Task<> applyAspectMode(VideoPlayer* player, PlayerAspectMode mode) {
  co_await applyAll(QPointer<VideoPlayer>(player), aspectModeProperties(mode));
}

SubtitleViewStyle subtitleViewStyle(const SubtitleStyle& style) {
  const SubtitleStyle s = style.clamped();
  SubtitleViewStyle view;
  view.color = s.color;
  view.fontSize = s.fontSize;
  // An opacity of 0.67 gives 170.85, rounds to 171 (0xAB) and becomes 0xAB000000.
  view.background = quint32(std::lround(s.backgroundOpacity * 255.0)) << 24;
  return view;
}

// At size 32 and line height 1.35 the extra spacing is 0.35 x 32, sent as "11.20".
QList<std::pair<QString, QString>> subtitleStyleProperties(const SubtitleStyle& style) {
  const SubtitleViewStyle view = subtitleViewStyle(style);
  return {
      {QStringLiteral("sub-font-size"), QString::number(view.fontSize, 'f', 1)},
      {QStringLiteral("sub-color"), mpvColor(view.color)},
      {QStringLiteral("sub-bold"), view.fontWeight >= 700 ? QStringLiteral("yes") : QStringLiteral("no")},
      {QStringLiteral("sub-ass-line-spacing"),
       QString::number((view.lineHeight - 1.0) * view.fontSize, 'f', 2)},
      {QStringLiteral("sub-back-color"), mpvColor(view.background)},
      {QStringLiteral("sub-border-size"), QStringLiteral("0")},
      {QStringLiteral("sub-shadow-offset"), QStringLiteral("0")},
      {QStringLiteral("sub-align-x"), QStringLiteral("center")},
      {QStringLiteral("sub-margin-x"), QString::number(view.marginX)},
      {QStringLiteral("sub-margin-y"), QString::number(view.marginBottom)},
  };
}

QCoro::Task<> applySubtitleStyle(VideoPlayer* player, SubtitleStyle style) {
  QPointer<VideoPlayer> guard(player);
  co_await applyAll(guard, subtitleStyleProperties(style));
  // Tested again because the player can go away during the await above.
  if (guard) co_await applySubtitleDelay(guard.data(), style.clamped().delayMs);
}

}  // namespace torvane

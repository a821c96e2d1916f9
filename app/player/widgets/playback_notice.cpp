/*
 * Connects the playback block check to a screen's snack bars.
 */
#include "player/widgets/playback_notice.h"

#include <QPointer>
#include <QWidget>

#include "core/translations.h"
#include "core/widgets/snack_bar_host.h"

namespace torvane {

PlaybackNoticeSink snackBarNoticeSink(const QWidget* screen) {
  // The sink can outlive the screen; the guarded pointer then turns null and the message is
  // dropped.
  QPointer<const QWidget> guard(screen);
  return [guard](const QString& message) {
    if (!guard) return;
    if (SnackBarHost* host = SnackBarHost::of(guard.data()))
      host->show(message, SnackBarBehavior::waitBehind, PlaybackBlockState::kNoticeMs);
  };
}

bool ensurePlaybackAllowedOn(const PlaybackBlockState& state, const QWidget* screen) {
  // Without a screen the language counts as not Arabic.
  const bool arabic = screen && usesArabic(screen->locale());
  return state.ensurePlaybackAllowed(arabic, snackBarNoticeSink(screen));
}

}  // namespace torvane

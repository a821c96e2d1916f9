#include "player/restore_saved_tracks.h"

#include <QPointer>
#include <array>

#include "platform/async.h"
#include "player/video_player.h"

namespace torvane {

QCoro::Task<> restoreSavedTracks(std::function<bool()> isStillWanted, VideoPlayer* player,
                                 SavedTrackSelection selection) {
  if (selection.isEmpty()) co_return;
  QPointer<VideoPlayer> guard(player);
  struct Want {
    TrackKind kind;
    std::optional<QString> id;
    bool done;
  };
  std::array<Want, 3> wants = {
      Want{TrackKind::audio, selection.audioTrackId, !selection.audioTrackId},
      Want{TrackKind::subtitle, selection.subtitleTrackId, !selection.subtitleTrackId},
      Want{TrackKind::video, selection.videoTrackId, !selection.videoTrackId}};
  try {
    // 20 passes once the file is loaded; a slow open (a loaded machine, a slow server) is waited
    // for, up to a minute, instead of using up the passes before any track is listed.
    for (int pass = 0, waits = 0; pass < 20 && waits < 400; ++waits) {
      if (!guard || (isStillWanted && !isStillWanted())) co_return;
      if (guard->isFileLoaded()) {
        ++pass;
        for (Want& want : wants) {
          if (want.done || !guard->tracks().contains(want.kind, *want.id)) continue;
          QCoro::Task<bool> selecting = guard->selectTrack(want.kind, *want.id);
          co_await selecting;
          if (!guard) co_return;
          want.done = true;
        }
        if (std::all_of(wants.begin(), wants.end(), [](const Want& w) { return w.done; })) co_return;
      }
      QCoro::Task<> waiting = delayMs(150);
      co_await waiting;
    }
  } catch (const std::exception&) {
    // A player that cannot select keeps the engine's choice.
  }
}

QString subtitleDelayText(int delayMs) {
  return QString::number(delayMs / 1000.0, 'f', 3);
}

QCoro::Task<> applySubtitleDelay(VideoPlayer* player, int delayMs) {
  QPointer<VideoPlayer> guard(player);
  if (!guard) co_return;
  try {
    QCoro::Task<> setting = guard->setProperty(QStringLiteral("sub-delay"), subtitleDelayText(delayMs));
    co_await setting;
  } catch (const std::exception&) {
    // The delay is cosmetic: a refusal never fails the caller.
  }
}

}  // namespace torvane

#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

#include "player/playback_options_store.h"
#include "player/player_kind.h"
#include "player/player_track.h"
#include "player/widgets/player_info_sheet.h"
#include "player/widgets/track_option_sheet.h"

class QWidget;

namespace torvane {

class PreferencesStore;
class VideoPlayer;

// The sheets every player opens over itself (`context`, the player screen), each awaited
// without blocking: playback, timers and engine events go on meanwhile. A sheet closed by a
// press outside it or a downward drag gives nothing; so does a sheet whose player went away.
// The caller checks that its screen still exists before it applies a result.

// "Aspect Ratio": the chosen mode.
QCoro::Task<std::optional<PlayerAspectMode>> showAspectModeSheet(QWidget* context, PlayerAspectMode current);
// "Subtitle Settings": the edited style after "Confirm"; nothing after "Cancel".
QCoro::Task<std::optional<SubtitleStyle>> showSubtitleStyleSheet(QWidget* context, SubtitleStyle current);
// "Playback Speed": the chosen rate (movie and episode players).
QCoro::Task<std::optional<double>> showPlaybackSpeedSheet(QWidget* context, double current);
// "Keyboard Shortcuts": completes when closed.
QCoro::Task<> showShortcutsHelp(QWidget* context, bool withChannelKeys, bool withSeekKeys);
// An information sheet of rows read now; completes when closed.
QCoro::Task<> showInfoSheet(QWidget* context, QString titleKey, QList<InfoRow> rows,
                            PlayerInfoSheet::Frame frame);

// What a player's track picker works on.
struct TrackPickerRequest {
  PlayerKind player = PlayerKind::live;  // decides the label of video tracks
  TrackKind kind = TrackKind::audio;
  VideoPlayer* engine = nullptr;            // the player's engine: its track list now, and the selection
  QString contentKey;                       // "channel:" / "movie:" / "series:" + id
  PreferencesStore* preferences = nullptr;  // where the choice is remembered (outlives the task)
  TrackOptionSheet::LabelOf labelOf;        // empty: trackPickerLabel(player, kind, ...)
};

// The track-picker flow: shows the engine's current list of that kind (as it is when the sheet
// opens); on a tap, selects the track on the engine, waits for it, and remembers its id for the
// content key. Gives the chosen track, or nothing when closed without a choice, when the player
// or its engine went away, or when the engine refused the selection (then nothing is stored).
QCoro::Task<std::optional<PlayerTrack>> showTrackPicker(QWidget* context, TrackPickerRequest request);

}  // namespace torvane

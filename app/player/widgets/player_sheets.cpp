/*
 * Turns the players' sheets into awaitable calls. Each public function builds a sheet and hands it
 * to one of two helpers, which connect its signals to a completion, open it over the context and
 * wait. The track picker adds a second wait, for the engine, and stores the choice only after that
 * has succeeded. QCoro tasks start at once, so the sheet is opened before the call returns, and
 * the helpers touch neither context nor sheet after their wait.
 */
#include "player/widgets/player_sheets.h"

#include <QLoggingCategory>

#include "platform/async.h"
#include "platform/completion.h"
#include "player/video_player.h"
#include "player/widgets/aspect_mode_sheet.h"
#include "player/widgets/playback_speed_sheet.h"
#include "player/widgets/shortcuts_help_sheet.h"
#include "player/widgets/subtitle_style_sheet.h"

namespace torvane {
namespace {

Q_LOGGING_CATEGORY(lcSheets, "torvane.player.sheets", QtInfoMsg)

// Opens `sheet` over `context` and completes with the value its `choice` signal carried, or
// nothing when it closed otherwise (or was deleted with its host).
template <typename T, typename Sheet, typename Signal>
QCoro::Task<std::optional<T>> runSheet(QWidget* context, Sheet* sheet, Signal choice) {
  // The handlers hold copies that complete the same wait. A choice is signalled before the sheet
  // closes, so its value comes first and the empty results from closed() and destroyed() must not
  // replace it.
  Completion<std::optional<T>> done;
  QObject::connect(sheet, choice, sheet, [done](const T& value) mutable { done.complete(value); });
  QObject::connect(sheet, &PlayerBottomSheet::closed, sheet,
                   [done]() mutable { done.complete(std::nullopt); });
  QObject::connect(sheet, &QObject::destroyed, [done]() mutable { done.complete(std::nullopt); });
  if (!context) {
    // Deleting the sheet emits destroyed(), which completes the wait with nothing; this works only
    // because the connections are made first.
    delete sheet;
  } else {
    sheet->openOver(context);
  }
  std::optional<T> result = co_await done;
  co_return result;
}

// Waits for a sheet without a choice to close.
QCoro::Task<> runPlainSheet(QWidget* context, PlayerBottomSheet* sheet) {
  // The flag only ends the wait; its value is not read.
  Completion<bool> done;
  QObject::connect(sheet, &PlayerBottomSheet::closed, sheet, [done]() mutable { done.complete(true); });
  QObject::connect(sheet, &QObject::destroyed, [done]() mutable { done.complete(false); });
  if (!context) {
    delete sheet;
  } else {
    sheet->openOver(context);
  }
  co_await done;
}

}  // namespace

QCoro::Task<std::optional<PlayerAspectMode>> showAspectModeSheet(QWidget* context, PlayerAspectMode current) {
  auto* sheet = new AspectModeSheet(current);
  QCoro::Task<std::optional<PlayerAspectMode>> run =
      runSheet<PlayerAspectMode>(context, sheet, &AspectModeSheet::chosen);
  co_return co_await run;
}

QCoro::Task<std::optional<SubtitleStyle>> showSubtitleStyleSheet(QWidget* context, SubtitleStyle current) {
  auto* sheet = new SubtitleStyleSheet(current);
  QCoro::Task<std::optional<SubtitleStyle>> run =
      runSheet<SubtitleStyle>(context, sheet, &SubtitleStyleSheet::confirmed);
  co_return co_await run;
}

QCoro::Task<std::optional<double>> showPlaybackSpeedSheet(QWidget* context, double current) {
  auto* sheet = new PlaybackSpeedSheet(current);
  QCoro::Task<std::optional<double>> run = runSheet<double>(context, sheet, &PlaybackSpeedSheet::chosen);
  co_return co_await run;
}

QCoro::Task<> showShortcutsHelp(QWidget* context, bool withChannelKeys, bool withSeekKeys) {
  QCoro::Task<> run = runPlainSheet(context, new ShortcutsHelpSheet(withChannelKeys, withSeekKeys));
  co_await run;
}

QCoro::Task<> showInfoSheet(QWidget* context, QString titleKey, QList<InfoRow> rows,
                            PlayerInfoSheet::Frame frame) {
  QCoro::Task<> run =
      runPlainSheet(context, new PlayerInfoSheet(std::move(titleKey), std::move(rows), frame));
  co_await run;
}

QCoro::Task<std::optional<PlayerTrack>> showTrackPicker(QWidget* context, TrackPickerRequest request) {
  // The screen and the engine can go away while the task waits; these pointers then turn null.
  QPointer<QWidget> screen(context);
  QPointer<VideoPlayer> engine(request.engine);
  if (!screen || !engine) co_return std::nullopt;
  TrackOptionSheet::LabelOf labelOf = request.labelOf;
  if (!labelOf) {
    labelOf = [player = request.player, kind = request.kind](const PlayerTrack& track) {
      return trackPickerLabel(player, kind, track);
    };
  }
  auto* sheet =
      TrackOptionSheet::forTracks(request.kind, engine->tracks().of(request.kind), std::move(labelOf));
  QCoro::Task<std::optional<PlayerTrack>> run =
      runSheet<PlayerTrack>(context, sheet, &TrackOptionSheet::selected);
  const std::optional<PlayerTrack> chosen = co_await run;
  if (!chosen || !screen || !engine) co_return std::nullopt;
  bool accepted = false;
  try {
    QCoro::Task<bool> selecting = engine->selectTrack(request.kind, chosen->id);
    accepted = co_await selecting;
  } catch (const std::exception&) {
    // A failed selection leaves accepted false, so it ends like a refusal, with nothing stored.
    qCWarning(lcSheets) << "track selection failed:" << currentExceptionTypeName();
  }
  // The engine is not used any more, so only the screen is checked. If the screen went away during
  // the selection, the choice is not stored even when the engine took it.
  if (!screen || !accepted) co_return std::nullopt;
  // Without preferences the choice is still given back, just not remembered.
  if (request.preferences)
    PlaybackOptionsStore(*request.preferences)
        .saveTrackChoice(request.contentKey, chosen->id, rememberedTrackType(request.kind));
  co_return chosen;
}

}  // namespace torvane

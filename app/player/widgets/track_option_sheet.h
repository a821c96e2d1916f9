#pragma once

#include <QLabel>
#include <QListWidget>
#include <functional>

#include "player/player_track.h"
#include "player/widgets/player_bottom_sheet.h"

namespace torvane {

// A list of track choices in a bottom sheet at most 72 % of the player's height: the bold title
// (22 px), 16 px of space, then one row per track (labelOf, bold, one line with an ellipsis,
// thin separators) or, without tracks, the empty text. The list is as tall as its rows and
// scrolls inside the limit; its scroll bar stays visible with more than 5 rows. A tap on a row
// emits selected() with that track and closes the sheet. No row is marked as the current one.
// The title and the empty text are translation keys, re-read on language change.
class TrackOptionSheet : public PlayerBottomSheet {
  Q_OBJECT

 public:
  static constexpr double kMaxHeightFactor = 0.72;
  static constexpr int kTitleGap = 16;
  static constexpr int kRowHeight = 48;
  static constexpr int kRowsWithoutPermanentScrollBar = 5;
  using LabelOf = std::function<QString(const PlayerTrack&)>;

  TrackOptionSheet(QString titleKey, QList<PlayerTrack> tracks, QString emptyTextKey, LabelOf labelOf,
                   QWidget* parent = nullptr);

  // The picker of one kind of track: its title, "No tracks available" when empty, and the
  // given row label.
  static TrackOptionSheet* forTracks(TrackKind kind, QList<PlayerTrack> tracks, LabelOf labelOf,
                                     QWidget* parent = nullptr);

  QString titleText() const { return title_->text(); }
  QString emptyText() const { return empty_->text(); }
  bool showsEmptyText() const { return !empty_->isHidden(); }
  QListWidget* list() const { return list_; }
  const QList<PlayerTrack>& tracks() const { return tracks_; }

 Q_SIGNALS:
  void selected(const torvane::PlayerTrack& track);

 protected:
  int preferredHeight(int width) const override;
  void retranslate() override;

 private:
  void choose(int row);
  QString titleKey_, emptyTextKey_;
  QList<PlayerTrack> tracks_;
  LabelOf labelOf_;
  QLabel* title_;
  QLabel* empty_;
  QListWidget* list_;
};

}  // namespace torvane

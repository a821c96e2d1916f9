#pragma once

#include <QList>

#include "player/widgets/player_sheet.h"

namespace torvane {

class SheetChoiceRow;

// "Playback Speed": the rates 0.5x, 1x, 1.25x, 1.5x, 2x; the row equal to the current rate (and
// only an exact match) has a filled radio mark. A tap emits chosen() and closes the sheet.
class PlaybackSpeedSheet : public PlayerSheet {
  Q_OBJECT

 public:
  explicit PlaybackSpeedSheet(double current, QWidget* parent = nullptr);

  const QList<SheetChoiceRow*>& rows() const { return rows_; }
  // The row with the filled mark, or -1.
  int markedRow() const { return marked_; }

 Q_SIGNALS:
  void chosen(double rate);

 private:
  QList<SheetChoiceRow*> rows_;
  int marked_ = -1;
};

}  // namespace torvane

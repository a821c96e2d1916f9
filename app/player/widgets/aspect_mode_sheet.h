#pragma once

#include <QList>

#include "player/player_aspect_mode.h"
#include "player/widgets/player_sheet.h"

namespace torvane {

class SheetChoiceRow;

// "Aspect Ratio": one row per mode (Fit, Fill, 16:9, 4:3, Zoom); the current one's pictogram in
// the accent colour and a check mark at its end. A tap emits chosen() and closes the sheet
// (the current mode is a choice too).
class AspectModeSheet : public PlayerSheet {
  Q_OBJECT

 public:
  explicit AspectModeSheet(PlayerAspectMode current, QWidget* parent = nullptr);

  PlayerAspectMode current() const { return current_; }
  // In mode order.
  const QList<SheetChoiceRow*>& rows() const { return rows_; }

 Q_SIGNALS:
  void chosen(torvane::PlayerAspectMode mode);

 protected:
  void retranslate() override;

 private:
  PlayerAspectMode current_;
  QList<SheetChoiceRow*> rows_;
};

}  // namespace torvane

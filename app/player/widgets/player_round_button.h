#pragma once

#include <QAbstractButton>

#include "core/widgets/icons.h"

namespace torvane {

// A round player button: a translucent white disc (14 %) with a thin white ring (18 %) and a
// white pictogram in the middle; a press anywhere in the circle runs it.
class PlayerRoundButton : public QAbstractButton {
  Q_OBJECT

 public:
  PlayerRoundButton(Icon icon, int diameter, int iconSize, QWidget* parent = nullptr);

  void setPlayerIcon(Icon icon);
  Icon playerIcon() const { return icon_; }
  QSize sizeHint() const override { return {diameter_, diameter_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  Icon icon_;
  int diameter_;
  int iconSize_;
};

}  // namespace torvane

#pragma once

#include <QAbstractButton>
#include <functional>

#include "core/widgets/icons.h"

namespace torvane {

// A round player button: a translucent white disc (14 %) with a thin white ring (18 %) and a
// white pictogram in the middle; a press anywhere in the circle runs it. It takes no focus, so
// the player's arrow keys stay with the player. An inert button (setActive(false)) is drawn at
// 0.38 and does not run its action.
class PlayerRoundButton : public QAbstractButton {
  Q_OBJECT

 public:
  PlayerRoundButton(Icon icon, int diameter, int iconSize, QWidget* parent = nullptr);
  PlayerRoundButton(Icon icon, std::function<void()> action, int diameter, int iconSize,
                    QWidget* parent = nullptr);

  void setPlayerIcon(Icon icon);
  Icon playerIcon() const { return icon_; }
  void setActive(bool active);
  bool isActive() const { return active_; }
  double drawOpacity() const { return active_ ? 1.0 : 0.38; }
  QSize sizeHint() const override { return {diameter_, diameter_}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& pos) const override;

 private:
  Icon icon_;
  int diameter_;
  int iconSize_;
  bool active_ = true;
};

}  // namespace torvane

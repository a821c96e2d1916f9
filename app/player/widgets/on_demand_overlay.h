#pragma once

#include <QWidget>

namespace torvane {

// The fading layer of the movie and episode players: a vertical dark gradient (black at 82 % at
// the top, clear at 48 % of the height, black at 92 % at the bottom) under a column laid out
// inside margins of 20 left and right, 14 at the top and 18 at the bottom.
class OnDemandOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit OnDemandOverlay(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace torvane

#pragma once

#include <QAbstractButton>
#include <QColor>

#include "core/widgets/icons.h"

namespace torvane {

// One of the home screen's action tiles: a rounded panel 220 × 76 (times the layout scale)
// with an icon of 25 in the accent colour and a label of up to two lines.
class HomeActionTile : public QAbstractButton {
  Q_OBJECT

 public:
  explicit HomeActionTile(Icon icon, QWidget* parent = nullptr);

  void setAccentColor(const QColor& color);
  void setScale(double scale);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Icon icon_;
  QColor accent_{0x6D, 0x0B, 0x07};
  double scale_ = 1.0;
};

}  // namespace torvane

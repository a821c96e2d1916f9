/*
 * Paints a pill-shaped button whose height drives its font size, side space and width. The setters
 * store a value and repaint; setChipHeight also tells the layout that the size hint has changed.
 * Selection is a flag of its own, changed only through setSelectedChip, so a click does not toggle
 * it.
 */
#include "library/widgets/search_filter_chip.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace torvane {

SearchFilterChip::SearchFilterChip(const QString& label, const QColor& accent, QWidget* parent)
    : QAbstractButton(parent), accent_(accent) {
  setObjectName(QStringLiteral("SearchFilterChip"));
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
}

void SearchFilterChip::setSelectedChip(bool selected) {
  selected_ = selected;
  update();
}

void SearchFilterChip::setAccent(const QColor& accent) {
  accent_ = accent;
  update();
}

void SearchFilterChip::setChipHeight(int height) {
  height_ = height;
  updateGeometry();
  update();
}

QFont SearchFilterChip::labelFont() const {
  QFont f = font();
  // The default height of 36 gives 11.16, so 11 px; very low chips stop at 8.
  f.setPixelSize(std::max(8, int(std::round(0.31 * height_))));
  f.setWeight(QFont::Black);
  return f;
}

QSize SearchFilterChip::sizeHint() const {
  const double side = 0.36 * height_;
  const double label = QFontMetricsF(labelFont()).horizontalAdvance(text());
  // Rounded up so the label fits: at height 36 an 80 px label needs 105.92, which gives 106.
  return {int(std::ceil(label + 2 * side)), height_};
}

void SearchFilterChip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double radius = box.height() / 2;
  if (selected_) {
    p.setPen(Qt::NoPen);
    p.setBrush(accent_);
  } else {
    p.setPen(QPen(hasFocus() ? accent_ : QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(255, 255, 255, underMouse() ? 30 : 16));
  }
  p.drawRoundedRect(box, radius, radius);
  p.setFont(labelFont());
  p.setPen(selected_ ? QColor(16, 16, 16) : Qt::white);
  p.drawText(box, Qt::AlignCenter, text());
}

}  // namespace torvane

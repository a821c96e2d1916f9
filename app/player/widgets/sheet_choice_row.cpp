/*
 * Draws a sheet's choice row by hand on top of QAbstractButton, which supplies the text, the
 * pressed state and the click. The enter and leave events keep a hover flag and ask for a repaint,
 * and paintEvent turns that flag and the pressed state into the background.
 */
#include "player/widgets/sheet_choice_row.h"

#include <QPainter>

#include "core/widgets/theme.h"

namespace torvane {

SheetChoiceRow::SheetChoiceRow(QPixmap leading, QString text, QPixmap trailing, QWidget* parent)
    : QAbstractButton(parent), leading_(std::move(leading)), trailing_(std::move(trailing)) {
  setText(text);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(kHeight);
  QFont font = Theme::current().font();
  font.setPixelSize(16);
  font.setBold(true);
  setFont(font);
}

void SheetChoiceRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (hovered_ || isDown()) {
    p.setPen(Qt::NoPen);
    // Pressed wins over hovered, with the stronger tint.
    p.setBrush(QColor(255, 255, 255, isDown() ? 30 : 16));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
  }
  int x = 12;
  const int iconExtent = 24;
  if (!leading_.isNull()) {
    p.drawPixmap(QPoint(x, (height() - iconExtent) / 2), leading_);
    // Only a pictogram that exists takes up room. With both in a row 300 px wide, the text runs
    // from 12 + 24 + 16 = 52 to 288 - 36 = 252; with neither, from 12 to 288.
    x += iconExtent + 16;
  }
  int right = width() - 12;
  if (!trailing_.isNull()) {
    p.drawPixmap(QPoint(right - iconExtent, (height() - iconExtent) / 2), trailing_);
    right -= iconExtent + 12;
  }
  p.setPen(Qt::white);
  p.setFont(font());
  // In a very narrow row the two edges can cross; the width then stops at 0 instead of going
  // negative.
  const QRect textBox(x, 0, std::max(0, right - x), height());
  p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading,
             fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

void SheetChoiceRow::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void SheetChoiceRow::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace torvane

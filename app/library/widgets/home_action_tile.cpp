/*
 * Paints a button whose outer size follows the layout scale while its icon, padding and font stay
 * fixed. The setters store their value and request a repaint, and setScale also fixes the widget
 * to the new sizeHint. Each paint derives the colours from hover, focus and accent.
 */
#include "library/widgets/home_action_tile.h"

#include <QPainter>
#include <QPainterPath>

#include "library/widgets/home_rail_view.h"

namespace torvane {

HomeActionTile::HomeActionTile(Icon icon, QWidget* parent) : QAbstractButton(parent), icon_(icon) {
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Makes Qt repaint on mouse enter and leave, which keeps the underMouse() test in paintEvent
  // current.
  setAttribute(Qt::WA_Hover);
  setFixedSize(sizeHint());
}

void HomeActionTile::setAccentColor(const QColor& color) {
  accent_ = color;
  update();
}

void HomeActionTile::setScale(double scale) {
  scale_ = scale;
  setFixedSize(sizeHint());
  update();
}

QSize HomeActionTile::sizeHint() const {
  return {qRound(220 * scale_), qRound(76 * scale_)};
}

void HomeActionTile::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, 16, 16);
  const bool hot = underMouse() || hasFocus();
  p.fillPath(path,
             hot ? QColor(accent_.red(), accent_.green(), accent_.blue(), 71) : QColor(255, 255, 255, 20));
  p.setPen(
      QPen(hot ? QColor(accent_.red(), accent_.green(), accent_.blue(), 191) : QColor(255, 255, 255, 26), 1));
  p.drawPath(path);

  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const int pad = 18;
  // Dark accents are lightened so the icon stands out: the default accent has lightness (109 + 7)
  // / 2 = 58, below 60, and so is drawn lighter.
  const QPixmap icon =
      iconPixmap(icon_, 25, accent_.lightness() < 60 ? accent_.lighter(220) : accent_, devicePixelRatioF());
  const double iconX = rtl ? width() - pad - 25 : pad;
  p.drawPixmap(QPointF(iconX, (height() - 25) / 2.0), icon);

  QFont font = this->font();
  font.setPixelSize(15);
  font.setBold(true);
  // What remains after both pads, the icon and a gap of 14: 220 - 36 - 25 - 14 = 145 at scale 1.
  const double textWidth = width() - 2 * pad - 25 - 14;
  const QStringList lines = homeElidedLines(text(), font, textWidth, 2);
  const double lineHeight = QFontMetricsF(font).height();
  double y = (height() - lineHeight * lines.size()) / 2.0;
  const double textX = rtl ? pad : pad + 25 + 14;
  p.setFont(font);
  p.setPen(Qt::white);
  for (const QString& line : lines) {
    p.drawText(QRectF(textX, y, textWidth, lineHeight),
               (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter, line);
    y += lineHeight;
  }
}

}  // namespace torvane

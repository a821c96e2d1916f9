/*
 * Draws the account status as a pill that sizes itself to its text. setStatus() stores colour,
 * text and height and fixes the widget to sizeHint(). paintEvent() then lays out icon and text
 * with the same font, padding and gap that sizeHint() measured, so the two must change together.
 */
#include "accounts/screens/account_status_badge.h"

#include <QPainter>
#include <QStyle>

#include "core/widgets/icons.h"

namespace torvane {

namespace {
constexpr int kPadding = 14;
constexpr int kGap = 6;
}  // namespace

AccountStatusBadge::AccountStatusBadge(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AccountStatusBadge"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void AccountStatusBadge::setStatus(const QString& status, const QString& shown, const QColor& theme,
                                   int height) {
  // Compares the raw status, not the translated text, so the colour does not depend on the
  // interface language.
  active_ = status.compare(QLatin1String("active"), Qt::CaseInsensitive) == 0;
  color_ = active_ ? theme : QColor(0xFF, 0x52, 0x52);
  text_ = shown;
  height_ = height;
  // sizeHint() reads text_ and height_, so both must be set first.
  setFixedSize(sizeHint());
  update();
}

QFont AccountStatusBadge::textFont() const {
  QFont bold = font();
  bold.setWeight(QFont::Bold);
  return bold;
}

QSize AccountStatusBadge::sizeHint() const {
  const int textWidth = QFontMetrics(textFont()).horizontalAdvance(text_);
  // At a height of 34 the icon is 17 px wide, so the pill is 28 + 17 + 6 = 51 px plus the text.
  return {2 * kPadding + iconExtent() + kGap + textWidth, height_};
}

void AccountStatusBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor tint = color_;
  tint.setAlphaF(0.16);
  p.setBrush(tint);
  p.setPen(QPen(color_, 1));
  // The half-pixel inset puts the centre of the 1 px outline inside the widget, so its outer half
  // is not clipped.
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
  // Laid out left to right, then mirrored on a right-to-left page.
  const int icon = iconExtent();
  const QRect iconBox(kPadding, (height() - icon) / 2, icon, icon);
  // QRect::right() is the last column inside the box, hence the + 1. With a 17 px icon the text
  // starts at 30 + 1 + 6 = 37 and ends 14 px before the edge.
  const QRect textBox(iconBox.right() + 1 + kGap, 0, width() - iconBox.right() - 1 - kGap - kPadding, height());
  p.drawPixmap(QStyle::visualRect(layoutDirection(), rect(), iconBox),
               iconPixmap(active_ ? Icon::checkCircle : Icon::error, icon, color_));
  p.setFont(textFont());
  p.setPen(color_);
  p.drawText(QStyle::visualRect(layoutDirection(), rect(), textBox), Qt::AlignCenter, text_);
}

}  // namespace torvane

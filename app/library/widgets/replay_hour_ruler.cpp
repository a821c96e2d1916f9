/*
 * Paints five hour labels, a pill with the time and the now line below it. setState stores the
 * values and asks for a repaint; paintEvent derives the texts from the stored clock and takes its
 * positions from the shared layout helpers. The system clock is not read here, so the time moves
 * on only when setState is called again.
 */
#include "library/widgets/replay_hour_ruler.h"

#include <QPainter>

#include "library/replay/replay_layout.h"
#include "library/replay/replay_values.h"

namespace torvane {

ReplayHourRuler::ReplayHourRuler(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReplayHourRuler"));
  setFixedHeight(kReplayRulerHeight);
}

void ReplayHourRuler::setState(const QColor& theme, const QDateTime& clockNow, double fraction,
                               double columnWidth, const QLocale& locale, bool use24Hour) {
  theme_ = theme;
  clockNow_ = clockNow;
  fraction_ = fraction;
  columnWidth_ = columnWidth;
  locale_ = locale;
  use24Hour_ = use24Hour;
  update();
}

QStringList ReplayHourRuler::hourLabels() const {
  QStringList labels;
  // Minutes are dropped and addSecs wraps at midnight: at 22:40 the labels stand for 22, 23, 0, 1
  // and 2 o'clock.
  const QTime hour(clockNow_.time().hour(), 0);
  for (int i = 0; i < 5; ++i) labels << formatTimeOfDay(hour.addSecs(3600 * i), locale_, use24Hour_);
  return labels;
}

QString ReplayHourRuler::pillText() const {
  return formatTimeOfDay(QTime(clockNow_.time().hour(), clockNow_.time().minute()), locale_, use24Hour_);
}

void ReplayHourRuler::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const ReplayRowParts parts = replayRowParts(QRectF(rect()), columnWidth_, rtl);
  QFont font = p.font();
  font.setPixelSize(12);
  font.setWeight(QFont::DemiBold);
  p.setFont(font);
  p.setPen(QColor(255, 255, 255, 150));
  const QStringList labels = hourLabels();
  for (int i = 0; i < 5; ++i) {
    // Cutting 14 px off the top moves the centred text 7 px down, further from the pill.
    p.drawText(replayHourCell(parts.timeline, i, rtl).adjusted(0, 14, 0, 0), Qt::AlignCenter, labels[i]);
  }
  // The pill: the current time, small heavy black letters on the theme colour, a soft glow.
  const double x = replayNowX(parts.timeline, fraction_);
  QFont pillFont = font;
  pillFont.setPixelSize(11);
  pillFont.setWeight(QFont::Black);
  const QString pill = pillText();
  const double pillWidth = QFontMetricsF(pillFont).horizontalAdvance(pill) + 14;
  // The pill starts 24 px left of the now line whatever its width, so it is not centred on it.
  const QRectF pillBox(x - 24, 0, pillWidth, 20);
  QColor glow = theme_;
  glow.setAlphaF(0.35);
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawRoundedRect(pillBox.adjusted(-2, -1, 2, 2), 11, 11);
  p.setBrush(theme_);
  p.drawRoundedRect(pillBox, 10, 10);
  p.setFont(pillFont);
  p.setPen(Qt::black);
  p.drawText(pillBox, Qt::AlignCenter, pill);
  p.fillRect(QRectF(x - 1, 22, 2, height() - 22), theme_);
}

}  // namespace torvane

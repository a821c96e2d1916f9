/*
 * Paints one line of sample text in a given subtitle look. setViewStyle stores the look and asks
 * for a repaint; paintEvent then measures the sample with sampleFont and centres its background
 * and text in the box.
 */
#include "player/widgets/subtitle_preview.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "core/widgets/theme.h"

namespace torvane {

SubtitlePreview::SubtitlePreview(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SubtitlePreview::setViewStyle(const SubtitleViewStyle& style) {
  style_ = style;
  update();
}

QFont SubtitlePreview::sampleFont() const {
  QFont font = Theme::current().font();
  // Qt requires a pixel size above zero, so a tiny or zero size becomes 1.
  font.setPixelSize(std::max(1, int(std::lround(style_.fontSize))));
  font.setWeight(QFont::Weight(style_.fontWeight));
  return font;
}

void SubtitlePreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Half a pixel inwards, so the 1 px border falls on whole pixels.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath clip;
  clip.addRoundedRect(box, 12, 12);
  p.fillPath(clip, Qt::black);
  p.setClipPath(clip);

  const QFont font = sampleFont();
  const QFontMetricsF metrics(font);
  const double lineHeight = metrics.height() * style_.lineHeight;
  const double textWidth = metrics.horizontalAdvance(sampleText());
  // The background is 6 px wider than the text on each side: a text of 80 px in a widget of 300 px
  // starts at 110, its background at 104 with a width of 92.
  const QRectF line((width() - textWidth) / 2 - 6, (height() - lineHeight) / 2, textWidth + 12, lineHeight);
  p.fillRect(line, QColor::fromRgba(style_.background));
  p.setFont(font);
  p.setPen(QColor::fromRgba(style_.color));
  p.drawText(line, Qt::AlignCenter, sampleText());

  // The clip follows the middle of the border line and would cut off its outer half.
  p.setClipping(false);
  p.setPen(QPen(QColor(255, 255, 255, 31), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(box, 12, 12);
}

}  // namespace torvane

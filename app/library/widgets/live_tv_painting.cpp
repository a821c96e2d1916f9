/*
 * Draws the pictograms, category tiles and wrapped text of the live TV widgets. Text is broken and
 * elided in layoutLines alone: drawElidedText paints its lines, elidedLines joins them for a label
 * and elidedTextHeight counts them, so measured and painted text agree. Glyphs are built from
 * fractions of a square and so scale with their box. The glyph and tile painters save and restore
 * the painter's state, while drawElidedText works with the font and pen already set on it.
 */
#include "library/widgets/live_tv_painting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "core/widgets/icons.h"

namespace torvane {

namespace {

QPainterPath heartPath(const QRectF& r) {
  QPainterPath path;
  const qreal w = r.width();
  const qreal h = r.height();
  path.moveTo(r.left() + w * 0.5, r.top() + h * 0.88);
  path.cubicTo(r.left() + w * 0.1, r.top() + h * 0.6, r.left() - w * 0.02, r.top() + h * 0.3,
               r.left() + w * 0.22, r.top() + h * 0.14);
  path.cubicTo(r.left() + w * 0.36, r.top() + h * 0.04, r.left() + w * 0.48, r.top() + h * 0.14,
               r.left() + w * 0.5, r.top() + h * 0.26);
  path.cubicTo(r.left() + w * 0.52, r.top() + h * 0.14, r.left() + w * 0.64, r.top() + h * 0.04,
               r.left() + w * 0.78, r.top() + h * 0.14);
  path.cubicTo(r.left() + w * 1.02, r.top() + h * 0.3, r.left() + w * 0.9, r.top() + h * 0.6,
               r.left() + w * 0.5, r.top() + h * 0.88);
  return path;
}

}  // namespace

// Empty text or a width of zero or less gives no lines, so callers then draw nothing and measure a
// height of 0.
QStringList layoutLines(const QFont& font, qreal width, const QString& text, int maxLines) {
  QStringList lines;
  if (text.isEmpty() || width <= 0) return lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  while (lines.size() < maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // The last permitted line takes all the remaining text instead of its own wrapped part. With
    // maxLines 2, line one holds what fits and line two starts as the whole rest, which the
    // eliding below cuts to the width.
    if (lines.size() == maxLines - 1) {
      lines << text.mid(line.textStart());
      break;
    }
    lines << text.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  if (!lines.isEmpty()) {
    const QFontMetricsF metrics(font);
    // simplified() turns line breaks and runs of spaces into single spaces, so the rest stays on
    // one line. Text that fits comes back without an ellipsis.
    lines.last() = metrics.elidedText(lines.last().simplified(), Qt::ElideRight, width);
  }
  return lines;
}

void drawLiveTvGlyph(QPainter& painter, LiveTvGlyph glyph, const QRectF& box, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The glyph uses the largest square centred in the box, so a wide or tall box does not distort
  // it.
  const qreal s = std::min(box.width(), box.height());
  const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
  // The stroke grows with the glyph but never goes below 1.5: a size of 24 gives 2, while anything
  // under 18 stays at 1.5.
  QPen pen(color, std::max<qreal>(1.5, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  switch (glyph) {
    case LiveTvGlyph::heart:
      painter.setPen(Qt::NoPen);
      painter.setBrush(color);
      painter.drawPath(heartPath(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08)));
      break;
    case LiveTvGlyph::heartOutline:
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      // The inset is larger than for the filled heart because half the stroke falls outside the
      // path.
      painter.drawPath(heartPath(r.adjusted(s * 0.1, s * 0.1, -s * 0.1, -s * 0.1)));
      break;
    case LiveTvGlyph::folder: {
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      QPainterPath path;
      path.moveTo(r.left() + s * 0.1, r.top() + s * 0.25);
      path.lineTo(r.left() + s * 0.4, r.top() + s * 0.25);
      path.lineTo(r.left() + s * 0.5, r.top() + s * 0.35);
      path.lineTo(r.left() + s * 0.9, r.top() + s * 0.35);
      path.lineTo(r.left() + s * 0.9, r.top() + s * 0.8);
      path.lineTo(r.left() + s * 0.1, r.top() + s * 0.8);
      path.closeSubpath();
      painter.drawPath(path);
      break;
    }
    case LiveTvGlyph::openInFull: {
      painter.setPen(pen);
      // Two corner marks, at 0.22 and 0.78 of the square, each with arms of 0.22 pointing inwards,
      // joined by a diagonal.
      const qreal a = s * 0.22;
      const qreal b = s * 0.78;
      const qreal k = s * 0.22;
      const QPointF o = r.topLeft();
      painter.drawLine(o + QPointF(a, a), o + QPointF(a + k, a));
      painter.drawLine(o + QPointF(a, a), o + QPointF(a, a + k));
      painter.drawLine(o + QPointF(b, b), o + QPointF(b - k, b));
      painter.drawLine(o + QPointF(b, b), o + QPointF(b, b - k));
      painter.drawLine(o + QPointF(a, a), o + QPointF(b, b));
      break;
    }
    case LiveTvGlyph::search:
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QRectF(r.left() + s * 0.15, r.top() + s * 0.15, s * 0.5, s * 0.5));
      // The handle starts where the lens crosses the diagonal: centre 0.4 plus radius 0.25 × 0.707
      // is about 0.58.
      painter.drawLine(QPointF(r.left() + s * 0.58, r.top() + s * 0.58),
                       QPointF(r.right() - s * 0.12, r.bottom() - s * 0.12));
      break;
    case LiveTvGlyph::error:
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
      painter.drawLine(QPointF(r.center().x(), r.top() + s * 0.28),
                       QPointF(r.center().x(), r.top() + s * 0.56));
      // The dot is filled without a pen, since a stroke around so small a circle would make it
      // much larger.
      painter.setBrush(color);
      painter.setPen(Qt::NoPen);
      painter.drawEllipse(QPointF(r.center().x(), r.top() + s * 0.7), s * 0.045, s * 0.045);
      break;
  }
  painter.restore();
}

void drawCategoryTile(QPainter& painter, const QRectF& box, const QString& label, int glyph, bool selected,
                      const QColor& theme, bool rightToLeft) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(selected ? theme : QColor(255, 255, 255, 16));
  painter.drawRoundedRect(box, 14, 14);
  const QColor ink = selected ? QColor(Qt::black) : QColor(255, 255, 255, 220);
  // Right to left, the icon's left edge is 34 from the right: the 14 inset plus its own width of
  // 20.
  const QRectF icon(rightToLeft ? box.right() - 34 : box.left() + 14, box.center().y() - 10, 20, 20);
  if (glyph < 0)
    painter.drawPixmap(icon.toRect(), iconPixmap(Icon::liveTv, 20, ink));
  else
    drawLiveTvGlyph(painter, LiveTvGlyph(glyph), icon, ink);
  QFont labelFont = painter.font();
  labelFont.setPixelSize(14);
  labelFont.setBold(selected);
  painter.setFont(labelFont);
  painter.setPen(ink);
  // The icon on the start side; the painter mirrors the (leading) alignment of the label.
  const qreal textWidth = std::max<qreal>(0, box.width() - 14 - 20 - 12 - 12);
  // A box 200 wide leaves 142 for the label. Left to right it starts at 46, after the icon and a
  // 12 gap; right to left it runs from 12 to 154, which is 12 short of the icon at 166.
  const qreal textLeft = rightToLeft ? box.left() + 12 : icon.right() + 12;
  drawElidedText(painter, QRectF(textLeft, box.top() + 4, textWidth, box.height() - 8), label, 2,
                 Qt::AlignLeft | Qt::AlignVCenter);
  painter.restore();
}

qreal drawElidedText(QPainter& painter, const QRectF& box, const QString& text, int maxLines,
                     Qt::Alignment alignment) {
  const QStringList lines = layoutLines(painter.font(), box.width(), text, maxLines);
  const QFontMetricsF metrics(painter.font());
  const qreal height = lines.size() * metrics.lineSpacing();
  qreal y = box.top();
  // The block is centred as a whole: two lines of 17 in a box from 4 to 54 start at 29 - 17 = 12.
  // Text taller than the box reaches past it equally above and below.
  if (alignment & Qt::AlignVCenter) y = box.center().y() - height / 2;
  if (alignment & Qt::AlignBottom) y = box.bottom() - height;
  for (const QString& line : lines) {
    painter.drawText(QRectF(box.left(), y, box.width(), metrics.lineSpacing()),
                     int((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) | Qt::TextSingleLine,
                     line);
    y += metrics.lineSpacing();
  }
  return height;
}

QString elidedLines(const QFont& font, qreal width, const QString& text, int maxLines) {
  return layoutLines(font, width, text, maxLines).join(QLatin1Char('\n'));
}

qreal elidedTextHeight(const QFont& font, qreal width, const QString& text, int maxLines) {
  return layoutLines(font, width, text, maxLines).size() * QFontMetricsF(font).lineSpacing();
}

}  // namespace torvane

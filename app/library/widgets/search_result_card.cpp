#include "library/widgets/search_result_card.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>

#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/icons.h"

namespace torvane {

namespace {

QFont pixelFont(int px, int weight, const QFont& base) {
  QFont font = base;
  font.setPixelSize(px);
  font.setWeight(QFont::Weight(weight));
  return font;
}

// At most `maxLines` lines of `text` in `width`, the last one elided.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines) {
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QFontMetricsF metrics(font);
  while (lines.size() < maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const QString part = text.mid(line.textStart(), line.textLength());
    if (lines.size() == maxLines - 1) {
      lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
      break;
    }
    lines << part.trimmed();
  }
  layout.endLayout();
  return lines;
}

}  // namespace

SearchResultCard::SearchResultCard(SearchResultCardData data, const QColor& accent, ArtworkImageCache* images,
                                   std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent),
      data_(std::move(data)),
      accent_(accent),
      images_(images),
      onTap_(std::move(onTap)) {
  setObjectName(QStringLiteral("SearchResultCard"));
  setCursor(Qt::PointingHandCursor);
  setToolTip(data_.title);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (onTap_) onTap_();
  });
  loadImage();
}

void SearchResultCard::setContent(SearchResultCardData data, const QColor& accent,
                                  std::function<void()> onTap) {
  const bool newImage = data.imageUrl != data_.imageUrl;
  data_ = std::move(data);
  accent_ = accent;
  onTap_ = std::move(onTap);
  setToolTip(data_.title);
  if (newImage) {
    image_ = QImage();
    loadImage();
  }
  update();
}

void SearchResultCard::loadImage() {
  if (!images_ || data_.imageUrl.isEmpty()) return;
  QPointer<SearchResultCard> self(this);
  const QString url = data_.imageUrl;
  images_->load(url, this, [self, url](const QImage& image) {
    if (!self || self->data_.imageUrl != url) return;  // the card shows another result by now
    self->image_ = image;
    self->update();
  });
}

void SearchResultCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath shape;
  shape.addRoundedRect(card, 16, 16);
  p.fillPath(shape, QColor(255, 255, 255, hasFocus() || underMouse() ? 30 : 16));
  p.save();
  p.setClipPath(shape);
  const QRectF picture(card.left(), card.top(), card.width(), std::max(0.0, card.height() - kTextAreaHeight));
  paintPicture(p, picture);
  paintOverlays(p, picture);
  p.restore();
  p.setPen(QPen(hasFocus() ? accent_ : QColor(255, 255, 255, 26), hasFocus() ? 2 : 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);

  // Text area: the title (2 lines at most) and, 6 below, the subtitle (1 line).
  const double inset = 10;
  const double textWidth = card.width() - 2 * inset;
  const QFont titleFont = pixelFont(14, 800, font());
  const QFont subtitleFont = pixelFont(11, 400, font());
  double y = picture.bottom() + 9;
  p.setPen(Qt::white);
  p.setFont(titleFont);
  const double titleLine = 14 * 1.15;
  for (const QString& line : wrappedLines(data_.title, titleFont, textWidth, 2)) {
    p.drawText(QRectF(card.left() + inset, y, textWidth, titleLine), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += titleLine;
  }
  y += 6;
  p.setFont(subtitleFont);
  p.setPen(QColor(255, 255, 255, 170));
  p.drawText(QRectF(card.left() + inset, y, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(subtitleFont).elidedText(data_.subtitle, Qt::ElideRight, textWidth));
}

void SearchResultCard::paintPicture(QPainter& p, const QRectF& area) const {
  if (!image_.isNull()) {
    // Cropped to fill.
    const QSizeF scaled = QSizeF(image_.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                        scaled.width(), scaled.height());
    p.drawImage(target, image_);
  } else {
    QColor tint = accent_;
    tint.setAlphaF(0.12);
    p.fillRect(area, tint);
    const QPixmap icon = iconPixmap(data_.fallbackIcon, 54, accent_);
    p.drawPixmap(QPointF(area.center().x() - 27, area.center().y() - 27), icon);
  }
  QLinearGradient shade(area.topLeft(), area.bottomLeft());
  shade.setColorAt(0, QColor(0, 0, 0, 0));
  shade.setColorAt(0.55, QColor(0, 0, 0, 20));
  shade.setColorAt(1, QColor(0, 0, 0, 170));
  p.fillRect(area, shade);
}

void SearchResultCard::paintOverlays(QPainter& p, const QRectF& area) const {
  // These corners stay put in right-to-left layout.
  const QFont badgeFont = pixelFont(10, 900, font());
  const QFontMetricsF badgeMetrics(badgeFont);
  p.setFont(badgeFont);
  const double badgeWidth = badgeMetrics.horizontalAdvance(data_.kindLabel) + 16;
  const QRectF badge(area.left() + 8, area.top() + 8, badgeWidth, 20);
  p.setPen(Qt::NoPen);
  p.setBrush(accent_);
  p.drawRoundedRect(badge, 10, 10);
  p.setPen(QColor(16, 16, 16));
  p.drawText(badge, Qt::AlignCenter, data_.kindLabel);

  if (data_.favourite) {
    const QRectF mark(area.right() - 8 - 32, area.top() + 8, 32, 32);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(mark);
    p.drawPixmap(mark.center() - QPointF(9, 9),
                 iconPixmap(Icon::favouriteBadge, 18, QColor(0xFF, 0x52, 0x6E)));
  }
  if (data_.watched) {
    const QFont pillFont = pixelFont(10, 700, font());
    p.setFont(pillFont);
    const double width = QFontMetricsF(pillFont).horizontalAdvance(data_.watchedLabel) + 14 + 18;
    const QRectF pill(area.left() + 8, area.bottom() - 8 - 22, width, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    p.drawRoundedRect(pill, 11, 11);
    p.drawPixmap(QPointF(pill.left() + 7, pill.center().y() - 6),
                 iconPixmap(Icon::watchedBadge, 12, Qt::white));
    p.setPen(Qt::white);
    p.drawText(pill.adjusted(23, 0, -7, 0), Qt::AlignLeft | Qt::AlignVCenter, data_.watchedLabel);
  }
}

}  // namespace torvane

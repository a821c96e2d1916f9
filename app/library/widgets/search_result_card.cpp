/*
 * Composes a result card from cached layers: background, picture or placeholder, badges, border
 * and text. The paint call first matches the caches to the cell's size, then asks each helper for
 * its layer, which is drawn only on a miss. Layers that depend on just size and accent also go
 * through the application-wide pixmap cache, so separate painters can reuse them. Changing the
 * accent or font invalidates the remembered size, and the next paint then drops this painter's
 * caches.
 */
#include "library/widgets/search_result_card.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLayout>

#include "core/widgets/icons.h"

namespace torvane {

namespace {

constexpr double kRadius = 16;

QFont pixelFont(int px, int weight, const QFont& base) {
  QFont font = base;
  font.setPixelSize(px);
  font.setWeight(QFont::Weight(weight));
  return font;
}

// At most `maxLines` lines of `text` in `width`, the last one elided.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int maxLines) {
  // Empty text yields no valid line, so the list can come back empty and the caller then draws no
  // title.
  QStringList lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  const QFontMetricsF metrics(font);
  while (lines.size() < maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const QString part = text.mid(line.textStart(), line.textLength());
    // The last permitted line takes the whole remainder of the text, not just what fits, so that
    // the elision knows something was cut. Simplifying it first turns line breaks into spaces,
    // since the result must stay on one line.
    if (lines.size() == maxLines - 1) {
      lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
      break;
    }
    lines << part.trimmed();
  }
  layout.endLayout();
  return lines;
}

// The card's outline in its own coordinates.
QPainterPath cardShape(const QSize& size) {
  // The half-pixel inset centres a 1 px border on the pixel grid, so it stays sharp and inside the
  // cell.
  QPainterPath shape;
  shape.addRoundedRect(QRectF(0, 0, size.width(), size.height()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius,
                       kRadius);
  return shape;
}

QRectF pictureArea(const QSize& size) {
  // Uses the same inset as the outline and leaves the text area at the bottom. A 150 x 300 cell
  // gives a 149 x 299 card and a picture 225 high; a cell too low for the text gets a picture of
  // height 0.
  const QRectF card = QRectF(0, 0, size.width(), size.height()).adjusted(0.5, 0.5, -0.5, -0.5);
  return {card.left(), card.top(), card.width(),
          std::max(0.0, card.height() - SearchResultCardPainter::kTextAreaHeight)};
}

void shadePicture(QPainter& p, const QRectF& area) {
  QLinearGradient shade(area.topLeft(), area.bottomLeft());
  shade.setColorAt(0, QColor(0, 0, 0, 0));
  shade.setColorAt(0.55, QColor(0, 0, 0, 20));
  shade.setColorAt(1, QColor(0, 0, 0, 170));
  p.fillRect(area, shade);
}

}  // namespace

void SearchResultCardPainter::setAccent(const QColor& accent) {
  if (accent == accent_) return;
  accent_ = accent;
  size_ = QSize();  // everything tinted is drawn again
}

void SearchResultCardPainter::setFont(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  size_ = QSize();
}

// The caches hold layers for one size at a time, so a painter should be given cells of equal size;
// alternating sizes would clear them at each card. The setters store an invalid size, which
// differs from that of a real cell and so forces the reset here.
void SearchResultCardPainter::resetFor(const QSize& size) {
  if (size == size_) return;
  size_ = size;
  for (QPixmap& pixmap : base_) pixmap = QPixmap();
  for (QPixmap& pixmap : border_) pixmap = QPixmap();
  heart_ = QPixmap();
  placeholders_.clear();
  badges_.clear();
  pills_.clear();
  pictures_.clear();
  lines_.clear();
}

QPixmap SearchResultCardPainter::blank(const QSize& size) const {
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

QPixmap SearchResultCardPainter::shared(const QString& part, const std::function<void(QPainter&)>& draw) const {
  // The key must name whatever the drawing depends on: part, size, pixel ratio and accent. The
  // font is not in it, so text must not be drawn through this function, or painters with different
  // fonts would share the wrong picture.
  const QString key = QStringLiteral("SearchResultCard/%1/%2x%3@%4/%5")
                          .arg(part)
                          .arg(size_.width())
                          .arg(size_.height())
                          .arg(qApp ? qApp->devicePixelRatio() : 1.0)
                          .arg(accent_.rgba());
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  pixmap = blank(size_);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  p.end();
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

const QPixmap& SearchResultCardPainter::base(bool lit) {
  QPixmap& cached = base_[lit ? 1 : 0];
  if (cached.isNull()) {
    cached = shared(lit ? QStringLiteral("lit") : QStringLiteral("base"), [this, lit](QPainter& p) {
      p.fillPath(cardShape(size_), QColor(255, 255, 255, lit ? 30 : 16));
    });
  }
  return cached;
}

const QPixmap& SearchResultCardPainter::border(bool focused) {
  QPixmap& cached = border_[focused ? 1 : 0];
  if (cached.isNull()) {
    cached = shared(focused ? QStringLiteral("focus") : QStringLiteral("border"), [this, focused](QPainter& p) {
      // The focus ring is tinted with the accent, the plain border is not; both are 1 or 2 px wide
      // on the same outline.
      p.setPen(QPen(focused ? accent_ : QColor(255, 255, 255, 26), focused ? 2 : 1));
      p.setBrush(Qt::NoBrush);
      p.drawPath(cardShape(size_));
    });
  }
  return cached;
}

// Keyed by icon, so kinds with the same fallback icon share one picture. The offset of 27 is half
// the 54 px icon and centres it in the picture area.
const QPixmap& SearchResultCardPainter::placeholder(Icon icon) {
  auto found = placeholders_.find(int(icon));
  if (found == placeholders_.end()) {
    const QPixmap pixmap = shared(QStringLiteral("icon%1").arg(int(icon)), [this, icon](QPainter& p) {
      p.setClipPath(cardShape(size_));
      const QRectF area = pictureArea(size_);
      QColor tint = accent_;
      tint.setAlphaF(0.12);
      p.fillRect(area, tint);
      p.drawPixmap(QPointF(area.center().x() - 27, area.center().y() - 27), iconPixmap(icon, 54, accent_));
      shadePicture(p, area);
    });
    found = placeholders_.insert(int(icon), pixmap);
  }
  return *found;
}

QPixmap SearchResultCardPainter::picture(const QString& url, const QImage& image) {
  // Looked up by URL alone: while an entry is kept, the image passed in is not looked at. The
  // pixmap is returned by value because the cache owns its entries and may delete one on a later
  // insert.
  if (const QPixmap* cached = pictures_.object(url)) return *cached;
  QPixmap pixmap = blank(size_);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setClipPath(cardShape(size_));
  const QRectF area = pictureArea(size_);
  // Cropped to fill.
  const QSizeF scaled = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
  // The overhang is split evenly and cut by the clip. A 200 x 300 image in a 149 x 225 area is
  // scaled by 0.75 to 150 x 225 and loses half a pixel on each side.
  p.drawImage(QRectF(area.center().x() - scaled.width() / 2, area.center().y() - scaled.height() / 2,
                     scaled.width(), scaled.height()),
              image);
  shadePicture(p, area);
  p.end();
  pictures_.insert(url, new QPixmap(pixmap));
  return pixmap;
}

const QPixmap& SearchResultCardPainter::badge(const QString& label) {
  auto found = badges_.find(label);
  if (found == badges_.end()) {
    const QFont font = pixelFont(10, 900, font_);
    // Adds 8 px of padding on either side of the label; a label 40 wide gives a 56 x 20 box. The
    // pixmap is made 1 px wider because the conversion to whole pixels may round the box down.
    const QRectF box(0, 0, QFontMetricsF(font).horizontalAdvance(label) + 16, 20);
    QPixmap pixmap = blank(box.size().toSize() + QSize(1, 0));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(accent_);
    p.drawRoundedRect(box, 10, 10);
    p.setFont(font);
    p.setPen(QColor(16, 16, 16));
    p.drawText(box, Qt::AlignCenter, label);
    p.end();
    found = badges_.insert(label, pixmap);
  }
  return *found;
}

const QPixmap& SearchResultCardPainter::watchedPill(const QString& label) {
  auto found = pills_.find(label);
  if (found == pills_.end()) {
    const QFont font = pixelFont(10, 700, font_);
    // The 14 is the 7 px padding at both ends, the 18 makes room for the 12 px icon and its gap.
    // The label starts at 23, which is 7 + 12 + 4, so these numbers must change together.
    const QRectF pill(0, 0, QFontMetricsF(font).horizontalAdvance(label) + 14 + 18, 22);
    QPixmap pixmap = blank(pill.size().toSize() + QSize(1, 0));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    p.drawRoundedRect(pill, 11, 11);
    p.drawPixmap(QPointF(7, pill.center().y() - 6), iconPixmap(Icon::watchedBadge, 12, Qt::white));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pill.adjusted(23, 0, -7, 0), Qt::AlignLeft | Qt::AlignVCenter, label);
    p.end();
    found = pills_.insert(label, pixmap);
  }
  return *found;
}

const QPixmap& SearchResultCardPainter::heart() {
  if (heart_.isNull()) {
    // The 18 px icon sits at 7, which is (32 - 18) / 2, in the middle of the disc.
    heart_ = blank(QSize(32, 32));
    QPainter p(&heart_);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(QRectF(0, 0, 32, 32));
    p.drawPixmap(QPointF(7, 7), iconPixmap(Icon::favouriteBadge, 18, QColor(0xFF, 0x52, 0x6E)));
  }
  return heart_;
}

const SearchResultCardPainter::TextLines& SearchResultCardPainter::lines(const SearchResultCardData& data) {
  // The separator keeps pairs apart that would otherwise join to the same key, such as "ab" with
  // "c" and "a" with "bc".
  const QString key = data.title + QChar(0x1f) + data.subtitle;
  auto found = lines_.find(key);
  if (found == lines_.end()) {
    // Bounds the memory used while many queries pass through at one size; the lines are simply
    // laid out again when needed.
    if (lines_.size() > 2000) lines_.clear();
    // Must equal the text width in the paint call, or lines would be elided too early or clipped:
    // a 150 wide cell gives 129 in both places.
    const double width = size_.width() - 1 - 20;
    TextLines laid;
    laid.title = wrappedLines(data.title, pixelFont(14, 800, font_), width, 2);
    laid.subtitle = QFontMetricsF(pixelFont(11, 400, font_)).elidedText(data.subtitle, Qt::ElideRight, width);
    found = lines_.insert(key, laid);
  }
  return *found;
}

void SearchResultCardPainter::paint(QPainter& p, const QRect& cell, const SearchResultCardData& data,
                                    const QImage& image, State state) {
  // Has to come first, since the helpers below draw for the remembered size and would otherwise
  // return layers of the previous one.
  resetFor(cell.size());
  const QPoint at = cell.topLeft();
  p.drawPixmap(at, base(state.hovered || state.focused));
  p.drawPixmap(at, image.isNull() ? placeholder(data.fallbackIcon) : picture(data.imageUrl, image));

  // The overlays' corners stay put in right-to-left layout.
  const QRectF area = pictureArea(size_).translated(at);
  p.drawPixmap(QPointF(area.left() + 8, area.top() + 8), badge(data.kindLabel));
  if (data.favourite) p.drawPixmap(QPointF(area.right() - 8 - 32, area.top() + 8), heart());
  if (data.watched)
    p.drawPixmap(QPointF(area.left() + 8, area.bottom() - 8 - 22), watchedPill(data.watchedLabel));
  // Drawn after the picture and the overlays, so that the picture does not cover the border along
  // the card's edge.
  p.drawPixmap(at, border(state.focused));

  // Text area: the title (2 lines at most) and, 6 below, the subtitle (1 line).
  const TextLines& text = lines(data);
  const double inset = 10;
  const double left = at.x() + 0.5 + inset;
  const double textWidth = cell.width() - 1 - 2 * inset;
  // The text starts 9 below the picture. With two title lines it takes 9 + 2 x 16.1 + 6 + 14 =
  // 61.2 of the 74 px text area; with a one-line title the subtitle moves up.
  double y = area.bottom() + 9;
  const double titleLine = 14 * 1.15;
  p.setPen(Qt::white);
  p.setFont(pixelFont(14, 800, font_));
  for (const QString& line : text.title) {
    p.drawText(QRectF(left, y, textWidth, titleLine), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += titleLine;
  }
  y += 6;
  p.setFont(pixelFont(11, 400, font_));
  p.setPen(QColor(255, 255, 255, 170));
  p.drawText(QRectF(left, y, textWidth, 14), Qt::AlignLeft | Qt::AlignVCenter, text.subtitle);
}

}  // namespace torvane

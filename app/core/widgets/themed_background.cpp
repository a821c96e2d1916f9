/*
 * Draws costly rounded and gradient pictures once and afterwards copies them to the screen.
 * Pictures that several widgets can share live in QPixmapCache under a key describing their look,
 * while those fitting a single owner stay in that owner's own pixmap. TiledPanel assembles a panel
 * of any larger size from pieces of one small shared picture. ThemedBackground's setters only
 * store values and request a repaint; paintEvent compares them with what was last drawn, and
 * redraws the layers only on a difference.
 */
#include "core/widgets/themed_background.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QRadialGradient>
#include <QVBoxLayout>
#include <QVarLengthArray>

#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/theme.h"

namespace torvane {

namespace {
constexpr int kLogoBox = 520;
constexpr double kLogoOpacity = 0.08;
constexpr int kPanelTile = 256;  // the side of the middle a tiled panel repeats
}  // namespace

void copyPixmap(QPainter& painter, const QRegion& region, const QPixmap& source, const QPoint& offset) {
  // Source rectangles count the pixmap's own pixels, target rectangles logical ones. At ratio 2, a
  // 30 × 40 target at (10, 20) with offset (0, 5) reads 60 × 80 pixels from (20, 50).
  const qreal ratio = source.devicePixelRatio();
  for (const QRect& rect : region) {
    painter.setClipRect(rect);
    painter.drawPixmap(rect, source,
                       QRectF(QPointF(rect.topLeft() + offset) * ratio, QSizeF(rect.size()) * ratio));
  }
  // Each setClipRect replaced the painter's clip and this turns clipping off, so a clip set by the
  // caller does not survive the call.
  painter.setClipping(false);
}

QPixmap roundedPicture(const QSize& size, qreal ratio, qreal radius, const QColor& fill, const QColor& edge) {
  // Kept in QPixmapCache, as the other shared pictures: a page shows a few dozen looks.
  const QString key = QStringLiteral("rounded %1 %2 %3 %4 %5 %6")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(ratio)
                          .arg(radius)
                          .arg(fill.rgba())
                          .arg(edge.isValid() ? qint64(edge.rgba()) : -1);
  QPixmap picture;
  if (QPixmapCache::find(key, &picture)) return picture;
  picture = QPixmap(size * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  {
    // The inner block ends the painter before the picture is put in the cache and copied.
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(edge.isValid() ? QPen(edge, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    const QRectF box(QPointF(0, 0), QSizeF(size));
    // A 1 px pen is centred on the outline, so the box shrinks by half a pixel on each side;
    // otherwise the outer half of the edge would be cut off.
    p.drawRoundedRect(edge.isValid() ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, radius, radius);
  }
  QPixmapCache::insert(key, picture);
  return picture;
}

const QPixmap& translucentPicture(QPixmap& cache, const QSize& size, qreal ratio,
                                  const std::function<void(QPainter&)>& paint) {
  // Only size and ratio are compared. When `paint` would draw something else at the same size, the
  // caller has to reset the cache first. The result refers to the caller's pixmap and lives as
  // long as it does.
  if (cache.size() == size * ratio && cache.devicePixelRatio() == ratio) return cache;
  cache = QPixmap(size * ratio);
  cache.setDevicePixelRatio(ratio);
  cache.fill(Qt::transparent);
  QPainter painter(&cache);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  return cache;
}

// The margin reaches 2 px past the corner, keeping the curve and its soft edge out of the middle
// that is repeated.
TiledPanel::TiledPanel(const QString& name, int corner, std::function<void(QPainter&, const QRectF&)> paint)
    : name_(name), margin_(corner + 2), paint_(std::move(paint)) {}

void TiledPanel::paint(QPainter& painter, const QRegion& region, const QSize& size, qreal ratio) {
  const auto draw = [this](QPainter& p, const QSize& at) { paint_(p, QRectF(QPointF(), at)); };
  const int m = margin_;
  // Too small for two margins side by side: with a corner of 12 the margin is 14, so a panel under
  // 28 in either direction is drawn whole at its real size and kept in whole_.
  if (size.width() < 2 * m || size.height() < 2 * m) {
    copyPixmap(painter, region, translucentPicture(whole_, size, ratio, [&](QPainter& p) { draw(p, size); }));
    return;
  }
  // Stretched or tiled by a texture, the middle would be blended in pixel spans (see copyPixmap);
  // copied a tile at a time, each piece is one plain copy.
  const QSize smallSize(2 * m + kPanelTile, 2 * m + kPanelTile);
  // The key says nothing of paint_, so panels with the same name and margin must paint alike.
  const QString key = QStringLiteral("TiledPanel/%1/%2@%3").arg(name_).arg(margin_).arg(ratio);
  QPixmap small;
  if (!QPixmapCache::find(key, &small)) {
    translucentPicture(small, smallSize, ratio, [&](QPainter& p) { draw(p, smallSize); });
    QPixmapCache::insert(key, small);
  }
  struct Piece {
    int at, length, from;
  };
  // Splits one axis into a fixed start, repeated middle tiles and a fixed end. With m = 14 and
  // length 600 the middle tiles start at 14, 270 and 526, the last cut to 60; the end piece sits
  // at 586 and is read from 270. The middle must look the same all along, or the joins would show.
  const auto pieces = [m](int length) {
    QVarLengthArray<Piece, 16> list{{0, m, 0}};
    for (int at = m; at < length - m; at += kPanelTile) list.push_back(Piece{at, std::min(kPanelTile, length - m - at), m});
    list.push_back(Piece{length - m, m, m + kPanelTile});
    return list;
  };
  const auto columns = pieces(size.width());
  const auto rows = pieces(size.height());
  for (const QRect& rect : region) {
    painter.setClipRect(rect);
    for (const Piece& row : rows) {
      // QRect's bottom() is the last row inside, while at + length is the first one past the
      // piece, hence > in one test and <= in the other.
      if (row.at > rect.bottom() || row.at + row.length <= rect.top()) continue;
      for (const Piece& column : columns) {
        if (column.at > rect.right() || column.at + column.length <= rect.left()) continue;
        painter.drawPixmap(QRectF(column.at, row.at, column.length, row.length), small,
                           QRectF(column.from * ratio, row.from * ratio, column.length * ratio, row.length * ratio));
      }
    }
  }
  painter.setClipping(false);
}

ThemedBackground::ThemedBackground(ArtworkImageCache* images, QWidget* child, const QColor& themeColor,
                                   const QString& logoUrl, QWidget* parent)
    : QWidget(parent), images_(images), themeColor_(themeColor) {
  // Qt then does not clear the exposed area first, so paintEvent has to cover it in full.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Needs the layout made above, as setChild adds the widget to it.
  setChild(child);
  setLogoUrl(logoUrl);
}

void ThemedBackground::setChild(QWidget* child) {
  // Without this test, setting the same child again would schedule the widget for deletion and
  // then keep using it.
  if (child_ == child) return;
  if (child_) {
    layout()->removeWidget(child_);
    // Deleted from the event loop, so the old child may itself be the one whose signal led here.
    child_->deleteLater();
  }
  child_ = child;
  if (child_) layout()->addWidget(child_);
}

void ThemedBackground::setThemeColor(const QColor& color) {
  if (color == themeColor_) return;  // screens redraw with their colour on every change
  themeColor_ = color;
  update();
}

void ThemedBackground::setLogoUrl(const QString& url) {
  // Repeating an address does nothing once its logo is there; while the logo is still missing, the
  // same address asks for it again.
  if (url == logoUrl_ && (!logo_.isNull() || url.isEmpty())) return;
  logoUrl_ = url;
  // Dropped at once, so the previous logo is not shown while the new one loads.
  logo_ = QImage();
  update();
  if (url.isEmpty() || !images_) return;
  images_->load(url, this, [this, url](const QImage& image) {
    if (url != logoUrl_) return;  // a later address replaced this one
    logo_ = image;                // a failed load leaves no logo layer
    update();
  });
}

void ThemedBackground::paintEvent(QPaintEvent* event) {
  // Whatever changes over it (a list, a field) repaints the part below: the layers are drawn once
  // per size, colour and logo, and copied from then on.
  const qreal ratio = devicePixelRatioF();
  // cacheKey tells images apart without comparing pixels, and is the same for two null images, so
  // having no logo does not force a redraw.
  if (painted_.size() != size() * ratio || paintedColor_ != themeColor_ ||
      paintedLogo_.cacheKey() != logo_.cacheKey()) {
    paintedColor_ = themeColor_;
    paintedLogo_ = logo_;
    painted_ = QPixmap(size() * ratio);
    painted_.setDevicePixelRatio(ratio);
    // Alpha only when the colour has some.
    painted_.fill(themeColor_.alpha() == 255 ? QColor(Qt::black) : QColor(Qt::transparent));
    QPainter painter(&painted_);
    paintLayers(painter);
  }
  QPainter painter(this);
  copyPixmap(painter, event->region(), painted_);
}

void ThemedBackground::paintLayers(QPainter& painter) const {
  const QRectF area = rect();
  painter.fillRect(area, themeColor_);

  QLinearGradient vertical(area.topLeft(), area.bottomLeft());
  vertical.setColorAt(0.0, withAlpha(themeColor_, 0.18));
  vertical.setColorAt(0.45, withAlpha(themeColor_, 0.55));
  vertical.setColorAt(1.0, withAlpha(Qt::black, 0.92));
  painter.fillRect(area, vertical);

  // An 800 × 600 page gets a radius of 552. Past it the gradient continues its last colour, which
  // has alpha 0, so the corners stay as they were.
  const double radius = 0.92 * std::min(area.width(), area.height());
  if (radius > 0) {
    QRadialGradient glow(area.center(), radius);
    glow.setColorAt(0.0, withAlpha(themeColor_, 0.34));
    glow.setColorAt(1.0, withAlpha(themeColor_, 0.0));
    painter.fillRect(area, glow);
  }

  if (!logo_.isNull()) {
    // Fits the logo by its longer side, enlarging small ones too: 1040 × 260 becomes 520 × 130,
    // and 100 × 50 becomes 520 × 260.
    const QSize fitted = logo_.size().scaled(kLogoBox, kLogoBox, Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(area.center());
    // Stays set on the painter, so a layer added after the logo would be faded too.
    painter.setOpacity(kLogoOpacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, logo_);
  }
}

}  // namespace torvane

#include "core/widgets/themed_background.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/theme.h"

namespace torvane {

namespace {
constexpr int kLogoBox = 520;
constexpr double kLogoOpacity = 0.08;
}  // namespace

void copyPixmap(QPainter& painter, const QRegion& region, const QPixmap& source, const QPoint& offset) {
  const qreal ratio = source.devicePixelRatio();
  for (const QRect& rect : region) {
    painter.setClipRect(rect);
    painter.drawPixmap(rect, source,
                       QRectF(QPointF(rect.topLeft() + offset) * ratio, QSizeF(rect.size()) * ratio));
  }
  painter.setClipping(false);
}

const QPixmap& translucentPicture(QPixmap& cache, const QSize& size, qreal ratio,
                                  const std::function<void(QPainter&)>& paint) {
  if (cache.size() == size * ratio && cache.devicePixelRatio() == ratio) return cache;
  cache = QPixmap(size * ratio);
  cache.setDevicePixelRatio(ratio);
  cache.fill(Qt::transparent);
  QPainter painter(&cache);
  painter.setRenderHint(QPainter::Antialiasing);
  paint(painter);
  return cache;
}

StretchedPanel::StretchedPanel(int corner, std::function<void(QPainter&, const QRectF&)> paint)
    : margin_(corner + 2), paint_(std::move(paint)) {}

void StretchedPanel::paint(QPainter& painter, const QRegion& region, const QSize& size, qreal ratio) {
  const auto draw = [this](QPainter& p, const QSize& at) { paint_(p, QRectF(QPointF(), at)); };
  const int m = margin_;
  const int side = 2 * m + 1;
  if (size.width() < side || size.height() < side) {
    copyPixmap(painter, region, translucentPicture(whole_, size, ratio, [&](QPainter& p) { draw(p, size); }));
    return;
  }
  const QSize smallSize(side, side);
  translucentPicture(small_, smallSize, ratio, [&](QPainter& p) { draw(p, smallSize); });
  // Per axis: the near margin, the middle (one line of the small picture stretched), the far margin.
  const int xs[] = {0, m, size.width() - m, size.width()};
  const int ys[] = {0, m, size.height() - m, size.height()};
  const int from[] = {0, m, m + 1, side};
  const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  for (const QRect& rect : region) {
    painter.setClipRect(rect);
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) {
        const QRect target(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1));
        if (!target.intersects(rect)) continue;
        const QRectF source(QPointF(from[column], from[row]) * ratio,
                            QSizeF(from[column + 1] - from[column], from[row + 1] - from[row]) * ratio);
        painter.drawPixmap(QRectF(target), small_, source);
      }
    }
  }
  painter.setClipping(false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

ThemedBackground::ThemedBackground(ArtworkImageCache* images, QWidget* child, const QColor& themeColor,
                                   const QString& logoUrl, QWidget* parent)
    : QWidget(parent), images_(images), themeColor_(themeColor) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setChild(child);
  setLogoUrl(logoUrl);
}

void ThemedBackground::setChild(QWidget* child) {
  if (child_ == child) return;
  if (child_) {
    layout()->removeWidget(child_);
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
  if (url == logoUrl_ && (!logo_.isNull() || url.isEmpty())) return;
  logoUrl_ = url;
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

  const double radius = 0.92 * std::min(area.width(), area.height());
  if (radius > 0) {
    QRadialGradient glow(area.center(), radius);
    glow.setColorAt(0.0, withAlpha(themeColor_, 0.34));
    glow.setColorAt(1.0, withAlpha(themeColor_, 0.0));
    painter.fillRect(area, glow);
  }

  if (!logo_.isNull()) {
    const QSize fitted = logo_.size().scaled(kLogoBox, kLogoBox, Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(area.center());
    painter.setOpacity(kLogoOpacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, logo_);
  }
}

}  // namespace torvane

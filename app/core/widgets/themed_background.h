#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;
class QRegion;

namespace torvane {

class ArtworkImageCache;

// Copies what lies under `region` from `source`, a picture the widget's top left sits at `offset` in,
// a rectangle at a time. Under a clip of several rectangles Qt's raster engine blends even a plain
// copy in pixel spans, which it spreads over its thread pool while the UI thread waits; under one
// rectangle it copies.
void copyPixmap(QPainter& painter, const QRegion& region, const QPixmap& source, const QPoint& offset = {});

// A rounded rectangle filling `size` in `fill`, with a 1 px `edge` inside it when that is valid,
// antialiased on transparency; made once for each look and kept in QPixmapCache. The raster engine
// spreads an antialiased fill this tall over Qt's thread pool while the UI thread waits; a copy it
// does not.
QPixmap roundedPicture(const QSize& size, qreal ratio, qreal radius, const QColor& fill,
                       const QColor& edge = {});

// `cache`, drawn anew by `paint` (antialiased, on transparency) when it is not `size` at `ratio`.
const QPixmap& translucentPicture(QPixmap& cache, const QSize& size, qreal ratio,
                                  const std::function<void(QPainter&)>& paint);

// A rounded panel's picture at any size, made from one drawn at a small size: the corners are
// copied and the straight middle repeated, so a panel that changes its size (a list that grows, a
// scroll bar that comes) is not drawn anew. `paint` draws the panel filling the rectangle it is
// given; the corners are at most `corner` wide and high. Panels of one `name` look the same and
// share the small picture (kept in QPixmapCache), so the second of them draws nothing.
class TiledPanel {
 public:
  TiledPanel(const QString& name, int corner, std::function<void(QPainter&, const QRectF&)> paint);
  // Paints the panel filling `size` from the top left, under `region`, a rectangle at a time.
  void paint(QPainter& painter, const QRegion& region, const QSize& size, qreal ratio);

 private:
  QString name_;
  int margin_;
  std::function<void(QPainter&, const QRectF&)> paint_;
  QPixmap whole_;  // for a size too small to stretch
};

// The full-page background tinted by the provider's theme colour, bottom to top: a solid fill;
// a vertical gradient (theme colour at 0.18, at 0.55 by 45 %, black at 0.92 at the bottom); a
// radial glow of the theme colour at 0.34 over 0.92 of the shorter side; the provider logo
// (when a logo address is given and loads) centred in 520 × 520 at opacity 0.08; the child.
class ThemedBackground : public QWidget {
  Q_OBJECT

 public:
  // `images` loads the logo (none: no logo layer); it must outlive the widget.
  explicit ThemedBackground(ArtworkImageCache* images, QWidget* child = nullptr,
                            const QColor& themeColor = QColor(0x6D, 0x0B, 0x07), const QString& logoUrl = {},
                            QWidget* parent = nullptr);

  void setChild(QWidget* child);
  QWidget* child() const { return child_; }
  void setThemeColor(const QColor& color);
  QColor themeColor() const { return themeColor_; }
  // Loads the logo through the artwork cache; an empty address draws no logo layer.
  void setLogoUrl(const QString& url);
  QString logoUrl() const { return logoUrl_; }
  bool hasLogo() const { return !logo_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintLayers(QPainter& painter) const;

  ArtworkImageCache* images_;
  QWidget* child_ = nullptr;
  QColor themeColor_;
  QString logoUrl_;
  QImage logo_;
  QPixmap painted_;  // the layers as last drawn, with what they were drawn for
  QColor paintedColor_;
  QImage paintedLogo_;
};

}  // namespace torvane

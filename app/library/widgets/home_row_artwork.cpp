/*
 * Decides what a card's image area shows and paints it. The look is worked out afresh on every
 * paint from the item, the metadata record and the state of the images, so a record or image that
 * arrives later needs only a repaint. Asking for the look also starts the image loads, through
 * HomeCardImages.
 */
#include "library/widgets/home_row_artwork.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/widgets/icons.h"

namespace torvane {

QString homeRatingBadge(std::optional<double> rating) {
  // The finite check also drops NaN, which would pass the comparison with 0.
  if (!rating || !std::isfinite(*rating) || *rating <= 0) return {};
  return QStringLiteral("★ ") + QString::number(*rating, 'f', 1);
}

void drawFittedImage(QPainter& painter, const QRectF& area, const QImage& image, bool contain) {
  if (image.isNull() || area.isEmpty()) return;
  const QSizeF size = image.size();
  // Covering takes the larger ratio, containing the smaller. A 300 × 450 image covering 154 × 222
  // scales by 154 / 300 to 154 × 231 and loses 4.5 at the top and bottom; a 200 × 200 one
  // contained in 180 × 100 becomes 100 × 100.
  const double scale = contain ? std::min(area.width() / size.width(), area.height() / size.height())
                               : std::max(area.width() / size.width(), area.height() / size.height());
  const QSizeF drawn = size * scale;
  const QRectF target(area.center().x() - drawn.width() / 2, area.center().y() - drawn.height() / 2,
                      drawn.width(), drawn.height());
  painter.save();
  // Intersecting keeps the caller's clip, such as a card's rounded corners, in force.
  painter.setClipRect(area, Qt::IntersectClip);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, image);
  painter.restore();
}

HomeRowArtwork::HomeRowArtwork(HomeRowItem item, double width, std::function<QString()> languageTag,
                               std::function<void()> redraw)
    : item_(std::move(item)),
      width_(width),
      languageTag_(std::move(languageTag)),
      redraw_(std::move(redraw)) {}

void HomeRowArtwork::configure(HomeRowItem item, double width) {
  item_ = std::move(item);
  width_ = width;
}

void HomeRowArtwork::setRecord(std::optional<MetadataDetails> record, bool redraw) {
  metadata_ = std::move(record);
  // The record is stored even when no redraw follows; an unmounted artwork never calls back.
  if (redraw && mounted_ && redraw_) redraw_();
}

// Tries the metadata poster first, or the item's own image when there is no poster. While a poster
// is loading or after it failed, the own image stands in. If that is still loading too, nothing is
// drawn, and if it failed, the icon is. With a single address to try, the icon shows until the
// image is ready.
HomeRowArtwork::Look HomeRowArtwork::look(HomeCardImages& images, double devicePixelRatio) const {
  Look look;
  look.liveIcon = item_.isLive;
  if (metadata_) look.badge = homeRatingBadge(metadata_->rating());
  // In device pixels: a width of 154 at a ratio of 1.5 asks for 231.
  const int pixelWidth = int(std::lround(width_ * devicePixelRatio));
  QString tried = item_.imageUrl;
  if (metadata_) {
    if (const std::optional<QString> poster = metadata_->posterUrl(); poster && !poster->isEmpty())
      tried = *poster;
  }
  if (!tried.isEmpty()) {
    const HomeCardImages::Result shown = images.image(tried, pixelWidth);
    if (shown.status == HomeCardImages::Status::ready) {
      look.kind = Look::Kind::image;
      look.url = tried;
      look.contain = item_.isLive;
      return look;
    }
  }
  // The fallback: the catalogue's own image when another one was tried, else the icon.
  if (!item_.imageUrl.isEmpty() && item_.imageUrl != tried) {
    const HomeCardImages::Result own = images.image(item_.imageUrl, pixelWidth);
    if (own.status == HomeCardImages::Status::ready) {
      look.kind = Look::Kind::image;
      look.url = item_.imageUrl;
      return look;
    }
    look.kind = own.status == HomeCardImages::Status::failed ? Look::Kind::icon : Look::Kind::nothing;
    look.liveIcon = false;  // the error view of the fallback image is the movie icon
    return look;
  }
  look.kind = Look::Kind::icon;
  return look;
}

void HomeRowArtwork::paint(QPainter& painter, const QRectF& area, HomeCardImages& images,
                           double devicePixelRatio) const {
  const Look shown = look(images, devicePixelRatio);
  if (shown.kind == Look::Kind::image) {
    // The width is computed as in look(), so this finds the entry that was just reported ready and
    // loads nothing.
    const HomeCardImages::Result image = images.image(shown.url, int(std::lround(width_ * devicePixelRatio)));
    drawFittedImage(painter, area, image.image, shown.contain);
  } else if (shown.kind == Look::Kind::icon) {
    const QPixmap icon = iconPixmap(shown.liveIcon ? Icon::liveTv : Icon::movie, 44,
                                    QColor(255, 255, 255, 97), devicePixelRatio);
    // The pixmap's size counts device pixels; dividing by its ratio gives the logical size needed
    // for centring.
    const QSizeF logical = QSizeF(icon.size()) / icon.devicePixelRatio();
    painter.drawPixmap(
        QPointF(area.center().x() - logical.width() / 2, area.center().y() - logical.height() / 2), icon);
  }
  if (!shown.badge.isEmpty()) {
    QFont font = painter.font();
    font.setPixelSize(12);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    const QSizeF text(metrics.horizontalAdvance(shown.badge), metrics.height());
    // The badge ends 8 short of the right edge and pads its text by 8 at each side and 4 above and
    // below: text 30 wide makes a badge of 46.
    const QRectF badge(area.right() - 8 - text.width() - 16, area.top() + 8, text.width() + 16,
                       text.height() + 8);
    QPainterPath path;
    path.addRoundedRect(badge, 8, 8);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, QColor(0, 0, 0, 140));
    painter.setPen(QColor(255, 255, 255, 26));
    painter.drawPath(path);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, shown.badge);
    painter.restore();
  }
}

}  // namespace torvane

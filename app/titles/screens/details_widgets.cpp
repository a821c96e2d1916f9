#include "titles/screens/details_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>

#include "core/widgets/artwork_image_cache.h"
#include "titles/screens/title_icons.h"

namespace torvane {

void drawImageCover(QPainter& p, const QRect& target, const QImage& image) {
  if (image.isNull() || target.isEmpty()) return;
  const QSize scaled = image.size().scaled(target.size(), Qt::KeepAspectRatioByExpanding);
  const double sx = double(image.width()) / scaled.width();
  const double sy = double(image.height()) / scaled.height();
  const QRectF source((scaled.width() - target.width()) / 2.0 * sx,
                      (scaled.height() - target.height()) / 2.0 * sy, target.width() * sx,
                      target.height() * sy);
  p.drawImage(QRectF(target), image, source);
}

NetworkImage::NetworkImage(ArtworkImageCache* images, Placeholder placeholder, QWidget* parent)
    : QWidget(parent), images_(images), placeholder_(std::move(placeholder)) {}

void NetworkImage::setUrl(const QString& url) {
  if (url == url_) return;
  url_ = url;
  image_ = QImage();
  failed_ = false;
  const int generation = ++generation_;
  update();
  if (url.trimmed().isEmpty() || !images_) {
    failed_ = !url.trimmed().isEmpty();
    return;
  }
  QPointer<NetworkImage> self(this);
  images_->load(url, this, [self, generation](const QImage& image) {
    if (!self || self->generation_ != generation) return;
    self->image_ = image;
    self->failed_ = image.isNull();
    self->update();
    Q_EMIT self->loaded(!image.isNull());
  });
}

void NetworkImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setOpacity(opacity_);
  if (radius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.setClipPath(clip);
  }
  if (image_.isNull()) {
    if (placeholder_) placeholder_(p, rect());
    return;
  }
  if (zoom_ != 1.0) {
    p.translate(width() / 2.0 + offset_.x(), height() / 2.0 + offset_.y());
    p.scale(zoom_, zoom_);
    p.translate(-width() / 2.0, -height() / 2.0);
  }
  if (contain_) {
    const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect box = QStyle::alignedRect(layoutDirection(), alignment_, size, rect());
    p.drawImage(box, image_);
  } else {
    drawImageCover(p, rect(), image_);
  }
}

PillButton::PillButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PillButton::setAccent(const QColor& accent) {
  accent_ = accent;
  update();
}

void PillButton::setPillHeight(int height, double paddingFactor) {
  height_ = height;
  padding_ = paddingFactor;
  setFixedHeight(height);
  updateGeometry();
}

QSize PillButton::sizeHint() const {
  return {int(height_ * 3.5), height_};
}

void PillButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  QColor fill = accent_;
  if (isDown()) fill = fill.darker(115);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
  QFont font = this->font();
  font.setPixelSize(std::max(10, int(height_ * 0.3)));
  font.setWeight(QFont::Black);
  const int iconSize = int(height_ * 0.56);
  const int pad = int(height_ * padding_);
  const QFontMetrics metrics(font);
  const int textWidth = std::min(metrics.horizontalAdvance(text()), width() - 2 * pad - iconSize - 8);
  const int total = iconSize + 8 + textWidth;
  const int left = (width() - total) / 2;
  p.drawPixmap(QRect(left, (height() - iconSize) / 2, iconSize, iconSize),
               titleIconPixmap(TitleIcon::play, iconSize, Qt::black));
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRect(left + iconSize + 8, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
             metrics.elidedText(text(), Qt::ElideRight, textWidth));
}

DetailsFavouriteButton::DetailsFavouriteButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DetailsFavouriteButton::setState(bool favourite, const QString& label, const QColor& accent,
                                      int height) {
  favourite_ = favourite;
  accent_ = accent;
  height_ = height;
  setText(label);
  setFixedHeight(height);
  update();
}

QSize DetailsFavouriteButton::sizeHint() const {
  return {int(height_ * 3.5), height_};
}

void DetailsFavouriteButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  if (favourite_) {
    p.setPen(QPen(accent_, 1));
    p.setBrush(accent_);
  } else {
    p.setPen(QPen(QColor(255, 255, 255, 31), 1));
    p.setBrush(QColor(255, 255, 255, 26));
  }
  p.drawRoundedRect(box, height() / 2.0, height() / 2.0);
  const QColor ink = favourite_ ? QColor(Qt::black) : QColor(Qt::white);
  QFont font = this->font();
  font.setPixelSize(std::max(10, int(height_ * 0.26)));
  font.setWeight(QFont::Black);
  const int iconSize = int(height_ * 0.4);
  const QFontMetrics metrics(font);
  const int pad = int(height_ * 0.34);
  const int textWidth = std::min(metrics.horizontalAdvance(text()), width() - 2 * pad - iconSize - 8);
  const int left = (width() - (iconSize + 8 + textWidth)) / 2;
  p.drawPixmap(QRect(left, (height() - iconSize) / 2, iconSize, iconSize),
               titleIconPixmap(favourite_ ? TitleIcon::heartFilled : TitleIcon::heart, iconSize, ink));
  p.setFont(font);
  p.setPen(ink);
  p.drawText(QRect(left + iconSize + 8, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
             metrics.elidedText(text(), Qt::ElideRight, textWidth));
}

}  // namespace torvane

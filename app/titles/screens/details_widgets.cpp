/*
 * Draws the widgets a details page is built from: artwork loaded from an address, a container that
 * swaps its child by key, and two pill-shaped buttons. NetworkImage takes an address, asks the
 * shared image cache for the picture and repaints when the answer comes, showing a placeholder
 * until then. KeyedSlot rebuilds its child only when the key changes, and slotKey joins the values
 * that make such a key. Both buttons scale icon, font and padding from their height, and shorten
 * the label to the width left over.
 */
#include "titles/screens/details_widgets.h"

#include <QBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyle>

#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/icons.h"
#include "core/widgets/themed_background.h"

namespace torvane {

// Fills `target` and crops what overhangs equally on both sides. The crop is worked out at the
// scaled size, then turned back into image pixels by sx and sy, so the image is scaled just once,
// while drawing. A 400x200 image in a 100x100 target scales to 200x100, so sx is 2 and the source
// is the 200x200 square starting at x = 100.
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
  // The same address again does nothing, even after a failed load; a retry needs another address
  // in between.
  if (url == url_) return;
  url_ = url;
  image_ = QImage();
  failed_ = false;
  // Each change of address takes a new number, so an answer to an earlier request that arrives
  // late is dropped instead of replacing the newer picture.
  const int generation = ++generation_;
  update();
  // A blank address is not a failure and does not show the failure painter; a real address without
  // a cache is one.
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
    // Sent after the picture and the failure flag are set, so that slots see the new state.
    Q_EMIT self->loaded(!image.isNull());
  });
}

void NetworkImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity_);
  if (image_.isNull()) {
    // Failure goes before loading, and each falls back to the general placeholder when it has no
    // painter of its own.
    const Placeholder& painter = failed_ && failure_       ? *failure_
                                 : isLoading() && loading_ ? *loading_
                                                           : placeholder_;
    if (painter) painter(p, rect());
    return;
  }
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The clip is set before the zoom transform, so the rounded corners stay at the widget's edges
  // while the picture moves and grows under them.
  if (radius_ > 0) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), radius_, radius_);
    p.setClipPath(clip);
  }
  if (zoom_ != 1.0) {
    // Scales about the widget's centre; the offset is applied outside the scale, so it stays in
    // widget pixels. At width 100, zoom 2 and offset 10, the left edge lands at (0 - 50) * 2 + 60
    // = -40.
    p.translate(width() / 2.0 + offset_.x(), height() / 2.0 + offset_.y());
    p.scale(zoom_, zoom_);
    p.translate(-width() / 2.0, -height() / 2.0);
  }
  if (contain_) {
    const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
    // In a right-to-left layout alignedRect mirrors a left or right alignment.
    const QRect box = QStyle::alignedRect(layoutDirection(), alignment_, size, rect());
    p.drawImage(box, image_);
  } else {
    drawImageCover(p, rect(), image_);
  }
}

namespace {

// The label as drawn in `available` pixels: whole when its advance fits. Eliding to exactly the
// advance can still cut a shaped script (Arabic "تشغيل" lost its last letter so).
QString fittedLabel(const QFontMetrics& metrics, const QString& text, int available) {
  if (metrics.horizontalAdvance(text) <= available) return text;
  return metrics.elidedText(text, Qt::ElideRight, available);
}

}  // namespace

KeyedSlot::KeyedSlot(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

// Returns whether the content was replaced. `build` runs only for a new key, so whatever the
// content shows must be part of the key or it goes stale. `build` may return null, which leaves
// the slot empty.
bool KeyedSlot::setContent(const QString& key, const std::function<QWidget*()>& build) {
  if (key_ == key) return false;
  key_ = key;
  if (content_) {
    // Out of the layout and out of sight now; deleted once the events in flight are done with it.
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  content_ = build();
  if (content_) {
    layout()->addWidget(content_);
    // Shown now, not when the layout gets to it: a hidden child counts as empty, and the first
    // layout pass would shrink the slot and throw a scroll area around it back to the top.
    content_->show();
  }
  return true;
}

// The separator is a control character that ordinary text does not contain, so {"ab", "c"} and
// {"a", "bc"} give different keys.
QString slotKey(const QStringList& values) {
  return values.join(QChar(0x1f));
}

void useMetadataImageStates(NetworkImage* image, int iconExtent) {
  // A painter that draws nothing, rather than none at all: without it the general placeholder
  // would show during loading.
  image->setLoadingPlaceholder([](QPainter&, const QRect&) {});
  image->setFailurePlaceholder([iconExtent](QPainter& p, const QRect& rect) {
    p.drawPixmap(QRect(rect.center() - QPoint(iconExtent / 2, iconExtent / 2), QSize(iconExtent, iconExtent)),
                 iconPixmap(Icon::image, iconExtent, QColor(255, 255, 255, 77)));
  });
}

PillButton::PillButton(QWidget* parent) : QAbstractButton(parent) {
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PillButton::setAccent(const QColor& accent) {
  accent_ = accent;
  update();
}

// `paddingFactor` is a share of the height, used on each side when the label is fitted.
void PillButton::setPillHeight(int height, double paddingFactor) {
  height_ = height;
  padding_ = paddingFactor;
  setFixedHeight(height);
  updateGeometry();
}

QSize PillButton::sizeHint() const {
  return {int(height_ * 3.5), height_};
}

void PillButton::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = accent_;
  if (isDown()) fill = fill.darker(115);
  copyPixmap(p, event->region(), roundedPicture(size(), devicePixelRatioF(), height() / 2.0, fill));
  const QFont font = labelFont();
  const int iconSize = int(height_ * 0.56);
  const QFontMetrics metrics(font);
  const QString label = shownText();
  const int textWidth = metrics.horizontalAdvance(label);
  // Icon, an 8 px gap and the label are centred as one group.
  const int total = iconSize + 8 + textWidth;
  const int left = (width() - total) / 2;
  p.drawPixmap(QRect(left, (height() - iconSize) / 2, iconSize, iconSize),
               iconPixmap(Icon::playLarge, iconSize, Qt::black));
  p.setFont(font);
  p.setPen(Qt::black);
  // The 2 px of slack keep the last glyph from being cut; AlignAbsolute keeps the label beside the
  // icon in right-to-left layouts too.
  p.drawText(QRect(left + iconSize + 8, 0, textWidth + 2, height()),
             Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, label);
}

QFont PillButton::labelFont() const {
  QFont font = this->font();
  font.setPixelSize(std::max(10, int(height_ * 0.3)));
  font.setWeight(QFont::Black);
  return font;
}

QString PillButton::shownText() const {
  // Must use the same icon size and gap as paintEvent. At width 200, height 50 and padding factor
  // 0.4 this leaves 200 - 40 - 28 - 8 = 124 px.
  const int available = width() - 2 * int(height_ * padding_) - int(height_ * 0.56) - 8;
  return fittedLabel(QFontMetrics(labelFont()), text(), available);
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

void DetailsFavouriteButton::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // A favourite is filled with the accent and drawn in black ink; otherwise the pill is
  // translucent white with white ink.
  const QPixmap pill = favourite_ ? roundedPicture(size(), devicePixelRatioF(), height() / 2.0, accent_, accent_)
                                  : roundedPicture(size(), devicePixelRatioF(), height() / 2.0,
                                                   QColor(255, 255, 255, 26), QColor(255, 255, 255, 31));
  copyPixmap(p, event->region(), pill);
  const QColor ink = favourite_ ? QColor(Qt::black) : QColor(Qt::white);
  QFont font = this->font();
  font.setPixelSize(std::max(10, int(height_ * 0.26)));
  font.setWeight(QFont::Black);
  const int iconSize = int(height_ * 0.4);
  const QFontMetrics metrics(font);
  const int pad = int(height_ * 0.34);
  // At width 200 and height 50 the padding is 17 and the icon 20, leaving 200 - 34 - 20 - 8 = 138
  // px for the label.
  const QString label = fittedLabel(metrics, text(), width() - 2 * pad - iconSize - 8);
  const int textWidth = metrics.horizontalAdvance(label);
  const int left = (width() - (iconSize + 8 + textWidth)) / 2;
  p.drawPixmap(QRect(left, (height() - iconSize) / 2, iconSize, iconSize),
               iconPixmap(favourite_ ? Icon::favouriteFilled : Icon::favourite, iconSize, ink));
  p.setFont(font);
  p.setPen(ink);
  p.drawText(QRect(left + iconSize + 8, 0, textWidth + 2, height()),
             Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute, label);
}

}  // namespace torvane

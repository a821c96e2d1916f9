#include "titles/screens/poster_grid_view.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "core/widgets/artwork_image_cache.h"
#include "titles/screens/title_grid_model.h"
#include "titles/screens/title_grid_sizes.h"

namespace torvane {

namespace {

constexpr int kTextHeight = 64;
constexpr int kRadius = 16;

void drawHeart(QPainter& p, const QRectF& box, bool filled, const QColor& color) {
  // Two circles and a point, drawn as one path.
  QPainterPath path;
  const double w = box.width();
  const double h = box.height();
  const QPointF o = box.topLeft();
  path.moveTo(o + QPointF(w / 2, h * 0.95));
  path.cubicTo(o + QPointF(w * -0.1, h * 0.5), o + QPointF(w * 0.1, h * -0.05), o + QPointF(w / 2, h * 0.28));
  path.cubicTo(o + QPointF(w * 0.9, h * -0.05), o + QPointF(w * 1.1, h * 0.5), o + QPointF(w / 2, h * 0.95));
  p.setRenderHint(QPainter::Antialiasing);
  if (filled) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
  } else {
    p.setPen(QPen(color, 1.8));
    p.setBrush(Qt::NoBrush);
  }
  p.drawPath(path);
}

}  // namespace

PosterCardDelegate::PosterCardDelegate(ArtworkImageCache* images, ScreenIcon placeholderIcon, QObject* parent)
    : QStyledItemDelegate(parent), images_(images), placeholderIcon_(placeholderIcon) {}

QString PosterCardDelegate::ratingText(const QString& rating) {
  return rating.isEmpty() ? QStringLiteral("--") : rating;
}

QRect PosterCardDelegate::heartRect(const QRect& card) {
  return QRect(card.right() - 8 - 34 + 1, card.top() + 8, 34, 34);
}

QRect PosterCardDelegate::cardRect(const QRect& cell) const {
  return QRect(cell.topLeft(), cardSize_);
}

QSize PosterCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return cardSize_ + QSize(int(kGridColumnSpacing), int(kGridRowSpacing));
}

QImage PosterCardDelegate::imageFor(const QString& url, const QModelIndex& index, const QWidget* view) const {
  if (url.isEmpty() || !images_ || !view || failed_.contains(url)) return {};
  if (const auto cached = images_->cached(url)) return *cached;
  if (loading_.contains(url)) return {};
  loading_.insert(url);
  ++requests_;
  QPointer<const QListView> list(qobject_cast<const QListView*>(view));
  QPersistentModelIndex at(index);
  QPointer<const PosterCardDelegate> self(this);
  images_->load(url, const_cast<QWidget*>(view), [self, list, at, url](const QImage& image) {
    if (!self) return;
    self->loading_.remove(url);
    if (image.isNull()) self->failed_.insert(url);
    if (list && at.isValid()) list->viewport()->update(list->visualRect(at));
  });
  if (const auto cached = images_->cached(url)) return *cached;
  return {};
}

void PosterCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const auto* model = qobject_cast<const TitleGridModelBase*>(index.model());
  if (!model) return;
  const PosterCardData card = model->cardAt(index.row());
  const QRect rect = cardRect(option.rect);
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect), kRadius, kRadius);
  p->setClipPath(clip);
  p->fillRect(rect, QColor(255, 255, 255, 18));

  const QRect imageArea(rect.left(), rect.top(), rect.width(), std::max(0, rect.height() - kTextHeight));
  const QImage image = imageFor(card.imageUrl, index, option.widget);
  if (!image.isNull()) {
    const QSize scaled = image.size().scaled(imageArea.size(), Qt::KeepAspectRatioByExpanding);
    const QRect source(
        (scaled.width() - imageArea.width()) / 2 * image.width() / std::max(1, scaled.width()),
        (scaled.height() - imageArea.height()) / 2 * image.height() / std::max(1, scaled.height()),
        imageArea.width() * image.width() / std::max(1, scaled.width()),
        imageArea.height() * image.height() / std::max(1, scaled.height()));
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    p->drawImage(imageArea, image, source);
  } else {
    QColor tint = accent_;
    tint.setAlphaF(0.14);
    p->fillRect(imageArea, tint);
    if (placeholder_.isNull() || placeholderColor_ != accent_) {
      placeholder_ = screenIconPixmap(placeholderIcon_, 44, accent_);
      placeholderColor_ = accent_;
    }
    p->drawPixmap(imageArea.center() - QPoint(22, 22), placeholder_);
  }
  QLinearGradient shade(imageArea.topLeft(), imageArea.bottomLeft());
  shade.setColorAt(0, QColor(0, 0, 0, 30));
  shade.setColorAt(0.6, QColor(0, 0, 0, 40));
  shade.setColorAt(1, QColor(0, 0, 0, 170));
  p->fillRect(imageArea, shade);

  // Heart.
  const QRect heart = heartRect(rect);
  p->setPen(Qt::NoPen);
  p->setBrush(card.isFavourite ? accent_ : QColor(0, 0, 0, 150));
  p->drawEllipse(heart);
  drawHeart(*p, QRectF(heart).adjusted(9, 10, -9, -8), card.isFavourite,
            card.isFavourite ? Qt::black : Qt::white);

  // Watched pill.
  if (card.isWatched) {
    QFont pillFont = option.font;
    pillFont.setPixelSize(11);
    pillFont.setBold(true);
    const int textWidth = QFontMetrics(pillFont).horizontalAdvance(watchedText_);
    const QRect pill(rect.left() + 8, rect.top() + 10, textWidth + 34, 24);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0, 0, 0, 170));
    p->drawRoundedRect(pill, 12, 12);
    p->setPen(QPen(Qt::white, 1.4));
    p->setBrush(Qt::NoBrush);
    p->drawEllipse(QRectF(pill.left() + 9, pill.center().y() - 3.5, 12, 7));
    p->setFont(pillFont);
    p->drawText(pill.adjusted(26, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, watchedText_);
  }

  // Name (two lines) and rating.
  const QRect text(rect.left() + 10, imageArea.bottom() + 6, rect.width() - 20, kTextHeight - 8);
  QFont nameFont = option.font;
  nameFont.setPixelSize(13);
  nameFont.setBold(true);
  p->setFont(nameFont);
  p->setPen(Qt::white);
  const QFontMetrics metrics(nameFont);
  QString first = card.name;
  QString second;
  // Break at the last space that fits the first line; elide the rest on the second.
  if (metrics.horizontalAdvance(card.name) > text.width()) {
    int cut = card.name.size();
    while (cut > 0 && metrics.horizontalAdvance(card.name.left(cut)) > text.width()) --cut;
    const int space = card.name.lastIndexOf(QLatin1Char(' '), cut);
    if (space > 0) cut = space;
    first = card.name.left(cut);
    second = metrics.elidedText(card.name.mid(cut).trimmed(), Qt::ElideRight, text.width());
  }
  p->drawText(QRect(text.left(), text.top(), text.width(), metrics.height()), Qt::AlignLeft, first);
  if (!second.isEmpty()) {
    p->drawText(QRect(text.left(), text.top() + metrics.height(), text.width(), metrics.height()),
                Qt::AlignLeft, second);
  }
  QFont ratingFont = option.font;
  ratingFont.setPixelSize(12);
  p->setFont(ratingFont);
  const int ratingTop = text.top() + 2 * metrics.height() + 2;
  p->setPen(accent_);
  p->drawText(QRect(text.left(), ratingTop, 16, 16), Qt::AlignCenter, QStringLiteral("\u2605"));
  p->setPen(QColor(255, 255, 255, 200));
  p->drawText(QRect(text.left() + 18, ratingTop, text.width() - 18, 16), Qt::AlignVCenter | Qt::AlignLeft,
              ratingText(card.rating));
  p->restore();
}

PosterGridView::PosterGridView(PosterCardDelegate* delegate, QWidget* parent)
    : QListView(parent), delegate_(delegate) {
  delegate_->setParent(this);
  setItemDelegate(delegate_);
  setViewMode(QListView::IconMode);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setUniformItemSizes(true);
  setLayoutMode(QListView::Batched);
  setBatchSize(2000);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setMouseTracking(true);
  setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  viewport()->setAutoFillBackground(false);
  connect(this, &QListView::activated, this, [this](const QModelIndex& index) {
    if (index.isValid()) Q_EMIT cardOpened(index.row());
  });
}

void PosterGridView::applyLayout(const QSize& card, int sideInset, int topInset, int bottomInset) {
  delegate_->setCardSize(card);
  setViewportMargins(sideInset, topInset, 0, bottomInset);
  setGridSize(card + QSize(int(kGridColumnSpacing), int(kGridRowSpacing)));
  doItemsLayout();
}

int PosterGridView::columnCount() const {
  const int cell = gridSize().width();
  return cell > 0 ? std::max(1, viewport()->width() / cell) : 1;
}

void PosterGridView::mousePressEvent(QMouseEvent* event) {
  pressed_ = indexAt(event->position().toPoint());
  QListView::mousePressEvent(event);
}

void PosterGridView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  if (event->button() != Qt::LeftButton || !index.isValid() || index != pressed_) {
    QListView::mouseReleaseEvent(event);
    return;
  }
  pressed_ = QPersistentModelIndex();
  const QRect card = delegate_->cardRect(visualRect(index));
  event->accept();
  if (!card.contains(pos)) return;
  if (PosterCardDelegate::heartRect(card).contains(pos)) {
    Q_EMIT heartTapped(index.row());
  } else {
    Q_EMIT cardOpened(index.row());
  }
}

}  // namespace torvane

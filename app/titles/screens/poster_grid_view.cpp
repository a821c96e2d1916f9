#include "titles/screens/poster_grid_view.h"

#include <QApplication>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <functional>

#include "core/widgets/artwork_image_cache.h"
#include "core/widgets/themed_background.h"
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

void drawImageInto(QPainter& p, const QRect& area, const QImage& image) {
  const QSize scaled = image.size().scaled(area.size(), Qt::KeepAspectRatioByExpanding);
  const double sx = double(image.width()) / std::max(1, scaled.width());
  const double sy = double(image.height()) / std::max(1, scaled.height());
  const QRectF source((scaled.width() - area.width()) / 2.0 * sx,
                      (scaled.height() - area.height()) / 2.0 * sy, area.width() * sx, area.height() * sy);
  p.drawImage(QRectF(area), image, source);
}

// A scroll bar that paints what lies under it first, so it can be opaque.
class BackdropScrollBar : public QScrollBar {
 public:
  explicit BackdropScrollBar(std::function<void(QWidget*, const QRegion&)> paintUnder)
      : QScrollBar(Qt::Vertical), paintUnder_(std::move(paintUnder)) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    paintUnder_(this, event->region());
    QScrollBar::paintEvent(event);
  }

 private:
  std::function<void(QWidget*, const QRegion&)> paintUnder_;
};

}  // namespace

PosterCardDelegate::PosterCardDelegate(ArtworkImageCache* images, Icon placeholderIcon, QObject* parent)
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
  // Requested after the paint: a request (or a picture read and decoded from disk) made here
  // holds back the frame that shows the cards, a keystroke's results among them.
  if (pending_.isEmpty()) {
    auto* self = const_cast<PosterCardDelegate*>(this);
    QTimer::singleShot(0, self, [self, view = QPointer<QWidget>(const_cast<QWidget*>(view))] {
      self->requestPending(view);
    });
  }
  pending_.push_back({url, QPersistentModelIndex(index)});
  return {};
}

void PosterCardDelegate::requestPending(QWidget* view) const {
  const QList<PendingLoad> pending = std::exchange(pending_, {});
  if (!view) {  // gone with its cards
    for (const PendingLoad& load : pending) loading_.remove(load.url);
    return;
  }
  QPointer<const QListView> list(qobject_cast<const QListView*>(view));
  QPointer<const PosterCardDelegate> self(this);
  for (const PendingLoad& load : pending) {
    images_->load(load.url, view, [self, list, at = load.at, url = load.url](const QImage& image) {
      if (!self) return;
      self->loading_.remove(url);
      if (image.isNull()) self->failed_.insert(url);
      if (list && at.isValid()) list->viewport()->update(list->visualRect(at));
    });
  }
}

QPixmap PosterCardDelegate::chrome(const QSize& size, bool placeholder) const {
  // The parts every card shares, drawn once per size and colour: the rounded card, the image
  // area's placeholder (tint and icon) or nothing, and the dark gradient over the image area.
  if (chromeSize_ != size || chromeAccent_ != accent_) {
    chromeSize_ = size;
    chromeAccent_ = accent_;
    chrome_[0] = QPixmap();
    chrome_[1] = QPixmap();
  }
  QPixmap& cached = chrome_[placeholder ? 1 : 0];
  if (!cached.isNull()) return cached;
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(size * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRect rect(QPoint(0, 0), size);
  QPainterPath shape;
  shape.addRoundedRect(QRectF(rect), kRadius, kRadius);
  p.setClipPath(shape);
  const QRect imageArea(0, 0, size.width(), std::max(0, size.height() - kTextHeight));
  if (placeholder) {
    p.fillRect(rect, QColor(255, 255, 255, 18));
    QColor tint = accent_;
    tint.setAlphaF(0.14);
    p.fillRect(imageArea, tint);
    p.drawPixmap(imageArea.center() - QPoint(22, 22), iconPixmap(placeholderIcon_, 44, accent_));
  } else {
    // Only the text area: the image fills the rest.
    p.fillRect(QRect(0, imageArea.bottom() + 1, size.width(), kTextHeight), QColor(255, 255, 255, 18));
  }
  QLinearGradient shade(imageArea.topLeft(), imageArea.bottomLeft());
  shade.setColorAt(0, QColor(0, 0, 0, 30));
  shade.setColorAt(0.6, QColor(0, 0, 0, 40));
  shade.setColorAt(1, QColor(0, 0, 0, 170));
  p.fillRect(imageArea, shade);
  p.end();
  cached = pixmap;
  return cached;
}

QPixmap PosterCardDelegate::heartPixmap(bool favourite) const {
  QPixmap& cached = heart_[favourite ? 1 : 0];
  if (!cached.isNull() && heartAccent_ == accent_) return cached;
  if (heartAccent_ != accent_) {
    heart_[0] = QPixmap();
    heart_[1] = QPixmap();
    heartAccent_ = accent_;
  }
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap(QSize(34, 34) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(favourite ? accent_ : QColor(0, 0, 0, 150));
  p.drawEllipse(QRect(0, 0, 34, 34));
  drawHeart(p, QRectF(9, 10, 16, 16), favourite, favourite ? Qt::black : Qt::white);
  p.end();
  heart_[favourite ? 1 : 0] = pixmap;
  return pixmap;
}

std::pair<QString, QString> PosterCardDelegate::nameLines(const QString& name, const QFont& font,
                                                          int width) const {
  const QString key = name + QChar(0x1f) + QString::number(width);
  if (const auto* found = lines_.object(key)) return *found;
  std::pair<QString, QString> lines{name, QString()};
  // The name is shaped once: the advance of every prefix comes from that one line.
  QTextLayout layout(name, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) line.setLineWidth(1e6);
  layout.endLayout();
  if (line.isValid() && line.naturalTextWidth() > width) {
    // Break at the last space that fits the first line; elide the rest on the second.
    int cut = int(name.size());
    while (cut > 0 && line.cursorToX(cut) > width) --cut;
    const int space = name.lastIndexOf(QLatin1Char(' '), cut);
    if (space > 0) cut = space;
    lines = {name.left(cut), QFontMetrics(font).elidedText(name.mid(cut).trimmed(), Qt::ElideRight, width)};
  }
  lines_.insert(key, new std::pair<QString, QString>(lines));
  return lines;
}

const QStaticText& PosterCardDelegate::staticText(const QString& text) const {
  if (const auto* found = texts_.object(text)) return *found;
  auto* laid = new QStaticText(text);
  laid->setTextFormat(Qt::PlainText);
  laid->setPerformanceHint(QStaticText::AggressiveCaching);
  texts_.insert(text, laid);
  return *laid;
}

void PosterCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  const auto* model = qobject_cast<const TitleGridModelBase*>(index.model());
  if (!model) return;
  const PosterCardData card = model->cardAt(index.row());
  const QRect rect = cardRect(option.rect);
  const QRect imageArea(rect.left(), rect.top(), rect.width(), std::max(0, rect.height() - kTextHeight));
  const QImage image = imageFor(card.imageUrl, index, option.widget);
  p->save();
  if (!image.isNull()) {
    p->setRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect), kRadius, kRadius);
    p->setClipPath(clip);
    drawImageInto(*p, imageArea, image);
    p->setClipping(false);
  }
  // The view's painter comes with smooth pixmap transforms on, which sends even an unscaled pixmap
  // down the raster engine's span path and splits it over Qt's GUI thread pool: the UI thread
  // then waits on helper threads. Unscaled, the pixels are the same without it.
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  p->drawPixmap(rect.topLeft(), chrome(rect.size(), image.isNull()));
  p->drawPixmap(heartRect(rect).topLeft(), heartPixmap(card.isFavourite));

  if (card.isWatched) {
    p->setRenderHint(QPainter::Antialiasing);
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
  const int lineHeight = QFontMetrics(nameFont).height();
  const auto [first, second] = nameLines(card.name, nameFont, text.width());
  p->drawStaticText(QPoint(text.left(), text.top()), staticText(first));
  if (!second.isEmpty()) p->drawStaticText(QPoint(text.left(), text.top() + lineHeight), staticText(second));
  QFont ratingFont = option.font;
  ratingFont.setPixelSize(12);
  p->setFont(ratingFont);
  const int ratingTop = text.top() + 2 * lineHeight + 2;
  p->setPen(accent_);
  p->drawStaticText(QPoint(text.left() + 2, ratingTop), staticText(QStringLiteral("\u2605")));
  p->setPen(QColor(255, 255, 255, 200));
  p->drawStaticText(QPoint(text.left() + 18, ratingTop), staticText(ratingText(card.rating)));
  p->restore();
}

PosterGridView::PosterGridView(PosterCardDelegate* delegate, QWidget* parent)
    : QListView(parent), delegate_(delegate) {
  delegate_->setParent(this);
  setItemDelegate(delegate_);
  setVerticalScrollBar(new BackdropScrollBar(
      [this](QWidget* widget, const QRegion& region) { paintBackdrop(widget, region); }));
  // A wrapping list rather than icon mode: icon mode makes an item and a tree entry for every row
  // at each reset, which a keystroke over 150,000 titles pays; the row flow only computes places.
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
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

void PosterGridView::setLayoutRule(const LayoutRule& rule) {
  rule_ = rule;
  updateCells();
}

void PosterGridView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  updateOpacity();  // until the owner hands over a backdrop of the new size
  updateCells();
}

void PosterGridView::updateCells() {
  if (rule_.maxCardWidth <= 0) return;
  const int spacing = int(kGridColumnSpacing);
  // Each cell is a card and the spacing after it, so the right margin is the inset less that.
  const QMargins margins(rule_.sideInset, rule_.topInset, std::max(0, rule_.sideInset - spacing),
                         rule_.bottomInset);
  if (viewportMargins() != margins) setViewportMargins(margins);
  // A row-flow list view lays out in its largest viewport less a scroll bar (kept whether it
  // shows or not) and wraps before a cell would touch the last pixel.
  const bool overlap =
      style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, verticalScrollBar());
  const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && !overlap
                      ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar())
                      : 0;
  const int layoutWidth = maximumViewportSize().width() - bar - 1;
  const int columns = gridColumnCount(width() - 2 * rule_.sideInset, rule_.maxCardWidth);
  const int cell = std::max(40 + spacing, layoutWidth / columns);
  columns_ = std::max(1, std::min(columns, layoutWidth / cell));
  const QSize card(cell - spacing, int((cell - spacing) / rule_.aspectRatio));
  if (card == delegate_->cardSize() && gridSize() == card + QSize(spacing, int(kGridRowSpacing))) return;
  delegate_->setCardSize(card);
  setGridSize(card + QSize(spacing, int(kGridRowSpacing)));
}

void PosterGridView::setBackdrop(const QPixmap& backdrop) {
  backdrop_ = backdrop;
  updateOpacity();
  viewport()->update();
  verticalScrollBar()->update();
}

bool PosterGridView::backdropFits() const {
  return !backdrop_.isNull() && backdrop_.deviceIndependentSize().toSize() == size();
}

void PosterGridView::updateOpacity() {
  // Opaque, the viewport and the scroll bar are repainted alone when the grid scrolls; otherwise
  // every ancestor repaints under them, in translucent blends Qt spreads over its thread pool.
  const bool opaque = backdropFits();
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  verticalScrollBar()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void PosterGridView::paintBackdrop(QWidget* widget, const QRegion& region) const {
  if (!backdropFits()) return;
  QPainter p(widget);
  copyPixmap(p, region, backdrop_, widget->mapTo(this, QPoint()));
}

void PosterGridView::paintEvent(QPaintEvent* event) {
  paintBackdrop(viewport(), event->region());
  QListView::paintEvent(event);
}

int PosterGridView::columnCount() const {
  return columns_;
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

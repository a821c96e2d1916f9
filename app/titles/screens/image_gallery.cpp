/*
 * Shows a list of images side by side on one wide strip inside a scroll area, one viewport width
 * per image. The horizontal scroll bar's value is the real position: buttons, drags and sideways
 * wheels set or animate it, and once it rests the page under it becomes current_, from which the
 * counter and the chevrons are rewritten. Wheel and mouse events pass between the image, which may
 * zoom or pan, and the dialog's event filter, which turns pages. A right-to-left layout mirrors
 * the strip, so indices are converted to positions and back.
 */
#include "titles/screens/image_gallery.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/widgets/highlight_panel.h"
#include "core/widgets/icons.h"
#include "titles/screens/details_widgets.h"

namespace torvane {

// Going back needs a page before, going forward a page after. For index 0 of 3 the result is left
// disabled (-1), right enabled (+1); right-to-left gives left enabled (+1), right disabled (-1).
GalleryChevrons galleryChevrons(int currentIndex, int count, bool rightToLeft) {
  const bool back = currentIndex >= 1;
  const bool forward = currentIndex < count - 1;
  if (!rightToLeft) return {back, -1, forward, +1};
  return {forward, +1, back, -1};
}

namespace {

// One page: the image contained, zoomed by the vertical wheel (1× to 4×) and, once zoomed, panned
// by dragging. A sideways wheel and a drag of the unzoomed image go on to the page view.
class ZoomableImage : public NetworkImage {
 public:
  using NetworkImage::NetworkImage;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    const QPoint delta = event->angleDelta();
    // An ignored event goes on to the parent widgets and so reaches the viewport, where the
    // gallery's filter handles it.
    if (delta.y() == 0 || std::abs(delta.x()) > std::abs(delta.y())) return event->ignore();
    const double factor = delta.y() > 0 ? 1.15 : 1 / 1.15;
    // Zooming multiplies, so a notch feels alike at any size; from 1 the tenth notch in reaches
    // the limit (1.15^10 is about 4.05).
    zoom_ = std::clamp(zoom_ * factor, 1.0, 4.0);
    // The clamp yields exactly 1.0, so the comparison holds. Without the reset an unzoomed image
    // would stay shifted, with no drag to bring it back.
    if (zoom_ == 1.0) offset_ = {};
    setZoom(zoom_, offset_);
    event->accept();
  }
  void mousePressEvent(QMouseEvent* event) override {
    // Decided once at the press, so the whole drag either pans here or is ignored and turns pages
    // through the viewport's filter.
    panning_ = zoom_ > 1.0;
    if (!panning_) return event->ignore();
    dragFrom_ = event->position();
    event->accept();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!panning_) return event->ignore();
    offset_ += event->position() - dragFrom_;
    // The start point moves along, so a move adds just its own distance: at 10 and then 15 pixels
    // from the press the offset grows by 10 and then 5.
    dragFrom_ = event->position();
    setZoom(zoom_, offset_);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Clears the flag and tells whether a pan was under way; a release that ended none goes on to
    // the page drag.
    if (!std::exchange(panning_, false)) return event->ignore();
    event->accept();
  }

 private:
  // The base class keeps its own private zoom and offset; these are the values the gestures work
  // on, handed over by setZoom.
  double zoom_ = 1.0;
  bool panning_ = false;
  QPointF offset_;
  QPointF dragFrom_;
};

}  // namespace

ImageGallery::ImageGallery(ArtworkImageCache* images, QStringList urls, int startIndex, QWidget* parent)
    : QDialog(parent), urls_(std::move(urls)), current_(std::clamp(startIndex, 0, int(urls_.size()) - 1)) {
  setObjectName(QStringLiteral("ImageGallery"));
  setWindowFlag(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(20, 20, 20, 20);
  auto* body = new QWidget;
  auto* panel = new HighlightPanel(body, 16);
  panel->setBackgroundColor(QColor(18, 18, 18, 230));
  outer->addWidget(panel);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 8, 8, 8);

  auto* header = new QWidget;
  header->setLayoutDirection(Qt::LeftToRight);  // always left to right
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(16, 0, 0, 0);
  counter_ = new QLabel;
  counter_->setObjectName(QStringLiteral("GalleryCounter"));
  counter_->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
  row->addWidget(counter_);
  row->addStretch(1);
  auto makeButton = [&](Icon icon, const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setIcon(iconSet(icon, 24, Qt::white));
    button->setIconSize(QSize(24, 24));
    row->addWidget(button);
    return button;
  };
  left_ = makeButton(Icon::chevronLeft, "GalleryLeft");
  right_ = makeButton(Icon::chevronRight, "GalleryRight");
  close_ = makeButton(Icon::close, "GalleryClose");
  connect(left_, &QToolButton::clicked, this, [this] {
    // The step is worked out at the click, since both the current page and the layout direction
    // can change after construction.
    step(galleryChevrons(current_, int(urls_.size()), layoutDirection() == Qt::RightToLeft).leftStep);
  });
  connect(right_, &QToolButton::clicked, this, [this] {
    step(galleryChevrons(current_, int(urls_.size()), layoutDirection() == Qt::RightToLeft).rightStep);
  });
  connect(close_, &QToolButton::clicked, this, &QDialog::accept);
  column->addWidget(header);

  pages_ = new QScrollArea;
  pages_->setFrameShape(QFrame::NoFrame);
  pages_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pages_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pages_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  strip_ = new QWidget;
  strip_->setAttribute(Qt::WA_TranslucentBackground);
  for (const QString& url : urls_) {
    auto* page = new ZoomableImage(images, [](QPainter& p, const QRect& rect) {
      p.drawPixmap(QRect(rect.center() - QPoint(24, 24), QSize(48, 48)),
                   iconPixmap(Icon::image, 48, QColor(255, 255, 255, 97)));
    });
    page->setParent(strip_);
    // The icon above is left for images that failed or have no address; a loading page stays
    // blank.
    page->setLoadingPlaceholder([](QPainter&, const QRect&) {});
    page->setFit(true);
    page->setUrl(url);
    // The dialog sees a page's wheel events before the page does, so a sideways wheel turns the
    // page even over a zoomed image.
    page->installEventFilter(this);
    pageWidgets_ << page;
  }
  pages_->setWidget(strip_);
  pages_->viewport()->installEventFilter(this);
  column->addWidget(pages_, 1);

  animation_ = new QPropertyAnimation(pages_->horizontalScrollBar(), "value", this);
  animation_->setDuration(kStepMs);
  QEasingCurve easeOut(QEasingCurve::BezierSpline);
  easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  animation_->setEasingCurve(easeOut);
  // A swipe or a finished step: the page in view becomes the current one.
  connect(pages_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    // An animated step passes over values between two pages. They are skipped, including the last
    // one, which arrives while the animation still runs; the finished handler below takes the
    // final page.
    if (animation_->state() == QAbstractAnimation::Running) return;
    onPageChanged(pageAtScroll());
  });
  connect(animation_, &QPropertyAnimation::finished, this, [this] { onPageChanged(pageAtScroll()); });
  if (parent) resize(parent->window()->size());
  refresh();
}

// With 5 images and a viewport of 800, index 1 starts at 800; right-to-left it sits at position 3
// and starts at 2400.
int ImageGallery::pageOffset(int index) const {
  const int width = pages_->viewport()->width();
  // In a right-to-left layout the following image lies to the left.
  const int position = layoutDirection() == Qt::RightToLeft ? int(urls_.size()) - 1 - index : index;
  return position * width;
}

int ImageGallery::pageAtScroll() const {
  // At least 1, so that a viewport without width does not divide by zero.
  const int width = std::max(1, pages_->viewport()->width());
  const int position =
      std::clamp((pages_->horizontalScrollBar()->value() + width / 2) / width, 0, int(urls_.size()) - 1);
  // Half a width is added above to round to the nearest page: at a width of 800 a value of 1199 is
  // position 1 and 1200 is position 2. Mirroring turns the position back into an index.
  return layoutDirection() == Qt::RightToLeft ? int(urls_.size()) - 1 - position : position;
}

void ImageGallery::layoutPages() {
  const QSize page = pages_->viewport()->size();
  strip_->resize(page.width() * int(urls_.size()), page.height());
  for (int i = 0; i < pageWidgets_.size(); ++i) {
    const int position = layoutDirection() == Qt::RightToLeft ? int(urls_.size()) - 1 - i : i;
    pageWidgets_[i]->setGeometry(position * page.width(), 0, page.width(), page.height());
  }
  // A running step aims at an offset worked out for the old page width.
  animation_->stop();
  QSignalBlocker block(pages_->horizontalScrollBar());
  pages_->horizontalScrollBar()->setValue(pageOffset(current_));
}

bool ImageGallery::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel &&
      (watched == pages_->viewport() || pageWidgets_.contains(qobject_cast<QWidget*>(watched)))) {
    // Sideways turns the page (whichever page it reaches first); vertical zooms a page and never
    // scrolls the view.
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Some devices report pixels without an angle; for those a horizontal pixel delta is enough.
    const bool sideways = std::abs(wheel->angleDelta().x()) > std::abs(wheel->angleDelta().y()) ||
                          (wheel->angleDelta().isNull() && wheel->pixelDelta().x() != 0);
    if (sideways) sidewaysWheel(wheel);
    // False lets a vertical wheel go on to the page's own zoom; at the viewport it is swallowed
    // before the scroll area can use it.
    return sideways || watched == pages_->viewport();
  }
  if (watched != pages_->viewport()) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* press = static_cast<QMouseEvent*>(event);
      if (press->button() != Qt::LeftButton) return false;
      animation_->stop();
      dragStartX_ = press->position().x();
      dragStartValue_ = pages_->horizontalScrollBar()->value();
      // Dragging past half a page already changes current_ through valueChanged. Counting from
      // current_ at the release would then turn two pages: at a width of 800, a drag of 480 from
      // page 0 makes page 1 current before the button is let go.
      dragPage_ = current_;
      dragging_ = true;
      return true;
    }
    case QEvent::MouseMove:
      if (!dragging_) return false;
      pages_->horizontalScrollBar()->setValue(
          dragStartValue_ - int(static_cast<QMouseEvent*>(event)->position().x() - dragStartX_));
      return true;
    case QEvent::MouseButtonRelease: {
      if (!dragging_) return false;
      dragging_ = false;
      const double moved = static_cast<QMouseEvent*>(event)->position().x() - dragStartX_;
      // Past a fifth of the page the drag turns it; a shorter one springs back.
      int screenSteps = 0;
      if (std::abs(moved) >= pages_->viewport()->width() / 5.0) screenSteps = moved < 0 ? 1 : -1;
      // With no step this animates back to the page the drag began on. In a right-to-left layout
      // the page on the right is the previous one, hence the sign.
      settleOn(dragPage_ + (layoutDirection() == Qt::RightToLeft ? -screenSteps : screenSteps));
      return true;
    }
    default:
      return false;
  }
}

void ImageGallery::sidewaysWheel(QWheelEvent* event) {
  const int dx = event->angleDelta().x() != 0 ? event->angleDelta().x() : event->pixelDelta().x();
  if (animation_->state() == QAbstractAnimation::Running) {
    // Dropping these deltas keeps one long swipe from turning a second page when the animation
    // ends.
    wheelSum_ = 0;  // the rest of a swipe that already turned the page
    return;
  }
  // Small deltas add up: three of 40 reach the threshold of 120 and turn one page.
  wheelSum_ += dx;
  if (std::abs(wheelSum_) < kWheelStep) return;
  // Scrolling right (a negative delta) moves on to the page on the right.
  const int screenStep = wheelSum_ < 0 ? 1 : -1;
  wheelSum_ = 0;
  step(layoutDirection() == Qt::RightToLeft ? -screenStep : screenStep);
}

// Unlike step, this clamps the index and also animates towards the current page, which a drag that
// is too short or goes past either end needs to spring back.
void ImageGallery::settleOn(int index) {
  const int target = std::clamp(index, 0, int(urls_.size()) - 1);
  animation_->stop();
  animation_->setStartValue(pages_->horizontalScrollBar()->value());
  animation_->setEndValue(pageOffset(target));
  animation_->start();
}

void ImageGallery::step(int delta) {
  // current_ stays put while a step is animated, so a second click during it aims at the same page
  // again.
  const int target = current_ + delta;
  if (target < 0 || target >= urls_.size()) return;
  animation_->stop();
  animation_->setStartValue(pages_->horizontalScrollBar()->value());
  animation_->setEndValue(pageOffset(target));
  animation_->start();
}

void ImageGallery::onPageChanged(int index) {
  // valueChanged fires many times during a drag; the labels are rewritten just when the page
  // differs.
  if (index == current_) return;
  current_ = index;
  refresh();
}

void ImageGallery::refresh() {
  counter_->setText(QStringLiteral("%1 / %2").arg(current_ + 1).arg(urls_.size()));
  const GalleryChevrons chevrons =
      galleryChevrons(current_, int(urls_.size()), layoutDirection() == Qt::RightToLeft);
  left_->setEnabled(chevrons.leftEnabled);
  right_->setEnabled(chevrons.rightEnabled);
}

void ImageGallery::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  layoutPages();
}

void ImageGallery::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::LayoutDirectionChange) {
    // A change of direction mirrors the strip and swaps what the chevrons do, so both are brought
    // up to date.
    layoutPages();
    refresh();
  }
}

}  // namespace torvane

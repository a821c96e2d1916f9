#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QToolButton;
class QWheelEvent;

namespace torvane {

class ArtworkImageCache;

// The chevrons' meaning in a layout direction: which step each button takes and whether it is
// enabled. They point in screen directions, so right-to-left swaps them.
struct GalleryChevrons {
  bool leftEnabled = false;
  int leftStep = 0;
  bool rightEnabled = false;
  int rightStep = 0;
};
GalleryChevrons galleryChevrons(int currentIndex, int count, bool rightToLeft);

// A title's images one at a time in a modal dialog: a left-to-right header (counter, chevron
// left, chevron right, close) over a horizontal page view that follows the layout direction.
// A drag or a sideways wheel (a trackpad swipe) turns the pages; the vertical wheel zooms the
// image and a drag pans it once zoomed. Steps animate over 250 ms.
class ImageGallery : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kStepMs = 250;
  // The sideways wheel turns one page per notch, or per this much of a trackpad swipe.
  static constexpr int kWheelStep = 120;

  ImageGallery(ArtworkImageCache* images, QStringList urls, int startIndex, QWidget* parent = nullptr);

  int currentIndex() const { return current_; }
  QLabel* counter() const { return counter_; }
  QToolButton* leftButton() const { return left_; }
  QToolButton* rightButton() const { return right_; }
  QToolButton* closeButton() const { return close_; }
  QScrollArea* pages() const { return pages_; }
  QPropertyAnimation* animation() const { return animation_; }

  // Animates to page current + delta.
  void step(int delta);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void sidewaysWheel(QWheelEvent* event);
  // Animates to page `index` (clamped) from wherever the view is.
  void settleOn(int index);
  void onPageChanged(int index);
  void refresh();
  void layoutPages();
  int pageOffset(int index) const;
  int pageAtScroll() const;

  QStringList urls_;
  int current_;
  QLabel* counter_;
  QToolButton* left_;
  QToolButton* right_;
  QToolButton* close_;
  QScrollArea* pages_;
  QWidget* strip_;
  QList<QWidget*> pageWidgets_;
  QPropertyAnimation* animation_;
  bool dragging_ = false;
  double dragStartX_ = 0;
  int dragStartValue_ = 0;
  int dragPage_ = 0;
  int wheelSum_ = 0;
};

}  // namespace torvane

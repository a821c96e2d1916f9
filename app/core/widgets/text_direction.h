#pragma once

#include <QEvent>
#include <QLabel>
#include <QString>

namespace torvane {

// Lays a label's text out in the text's own direction, so that on a right-to-left page a Latin
// value reads as written ("0 / 1" does not turn into "1 / 0", ".TS" into "TS."). Qt's text
// layout ignores the Unicode isolates, so the widget's own direction is what isolates it.
inline void followTextDirection(QWidget* widget, const QString& text) {
  widget->setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

// The start side of `page` as an absolute alignment, for a label whose own direction may differ.
inline Qt::Alignment pageStart(const QWidget* page) {
  return Qt::AlignAbsolute | (page->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

// Re-aligns its label to the page's start side when the direction the label inherits changes.
class PageStartFollower : public QObject {
 public:
  PageStartFollower(QLabel* label, Qt::Alignment vertical) : QObject(label), label_(label), vertical_(vertical) {
    label->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::LayoutDirectionChange)
      label_->setAlignment(pageStart(label_) | vertical_);
    return false;
  }

 private:
  QLabel* label_;
  Qt::Alignment vertical_;
};

// Keeps a plain-text label's text at the start side of its page, which Qt would otherwise choose
// by the text's own direction: a Latin name on a right-to-left page would sit at the far end.
inline void keepAtPageStart(QLabel* label, Qt::Alignment vertical = Qt::AlignVCenter) {
  label->setAlignment(pageStart(label) | vertical);
  new PageStartFollower(label, vertical);
}

}  // namespace torvane

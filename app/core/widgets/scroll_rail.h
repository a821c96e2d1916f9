#pragma once

#include <QAbstractScrollArea>
#include <QPointer>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QWidget>

class QHBoxLayout;
class QScrollBar;

namespace torvane {

class HighlightPanel;

// A horizontally scrolling strip with an optional header and two page-scroll buttons that show
// only while the strip can scroll. The content is any scroll area (a QListView in a horizontal
// flow, a QScrollArea, ...) whose horizontal scroll bar the rail follows and drives; its own
// scroll bars are hidden. A horizontal wheel, a sideways swipe or Shift+wheel scrolls it; a plain
// vertical wheel goes on to the page.
//
// With a title: [title | trailing | buttons] above the content (12 px gaps). Without a title:
// the buttons at the end side above the content, and no trailing widget.
// The button group always runs left to right; in a right-to-left strip the left button still
// reveals what lies to the visual left.
class ScrollRail : public QWidget {
  Q_OBJECT

 public:
  explicit ScrollRail(QAbstractScrollArea* content, QWidget* title = nullptr, QWidget* trailing = nullptr,
                      QWidget* parent = nullptr);

  QAbstractScrollArea* content() const { return content_; }
  bool canScrollBack() const { return canScrollBack_; }
  bool canScrollForward() const { return canScrollForward_; }
  bool buttonsShown() const { return canScrollBack_ || canScrollForward_; }
  QToolButton* leftButton() const { return leftButton_; }
  QToolButton* rightButton() const { return rightButton_; }
  QWidget* buttonGroup() const;

  // Scrolls by 0.8 of the visible width towards the visual right (forward) or left, clamped to
  // the ends, over 250 ms.
  void scrollByPage(bool forward);
  // Coalesces update requests: any number within one pass of the event loop give one update.
  void scheduleButtonUpdate();
  // Recomputes the two flags now; rebuilds the header only when one changed.
  void updateScrollButtons();
  int updateCount() const { return updateCount_; }

 Q_SIGNALS:
  void buttonsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QScrollBar* bar() const;
  bool isLeftward() const;
  void rebuild();
  void retranslate();

  QAbstractScrollArea* content_;
  QPointer<QWidget> title_;
  QPointer<QWidget> trailing_;
  HighlightPanel* buttons_;
  QToolButton* leftButton_;
  QToolButton* rightButton_;
  QWidget* header_;
  QHBoxLayout* headerLayout_;
  QPropertyAnimation* animation_;
  bool canScrollBack_ = false;
  bool canScrollForward_ = false;
  bool buttonUpdateScheduled_ = false;
  int updateCount_ = 0;
};

}  // namespace torvane

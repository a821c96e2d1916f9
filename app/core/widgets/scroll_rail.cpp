/*
 * Turns the position of the content's horizontal scroll bar into two flags that enable the chevron
 * buttons and decide whether they show. Value changes update the flags directly; range, size,
 * layout and direction changes do so through a zero-delay timer, and a changed flag rebuilds the
 * header. Clicks go the other way: scrollByPage() animates the bar's value, and each step feeds
 * the same update.
 */
#include "core/widgets/scroll_rail.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstdlib>

#include "core/translations.h"
#include "core/widgets/highlight_panel.h"

namespace torvane {

namespace {

constexpr int kGap = 12;
constexpr int kButtonWidth = 36;
constexpr int kButtonHeight = 32;
constexpr int kPageAnimationMs = 250;

// A chevron button: white at 179/255 when enabled, 61/255 when disabled.
class ChevronButton : public QToolButton {
 public:
  ChevronButton(bool pointsLeft, QWidget* parent) : QToolButton(parent), pointsLeft_(pointsLeft) {
    setFixedSize(kButtonWidth, kButtonHeight);
    // paintEvent() draws the whole button, but auto-raise still matters: it makes QToolButton
    // repaint when the mouse enters or leaves, which the hover fill needs.
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isEnabled() && (isDown() || underMouse())) {
      painter.fillRect(rect(), QColor(255, 255, 255, isDown() ? 36 : 20));
    }
    QPen pen(QColor(255, 255, 255, isEnabled() ? 179 : 61), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const QPointF c = QRectF(rect()).center();
    const double dx = pointsLeft_ ? 3.0 : -3.0;  // the tip is on the side it points to
    QPainterPath path;
    path.moveTo(c + QPointF(dx, -6));
    path.lineTo(c + QPointF(-dx, 0));
    path.lineTo(c + QPointF(dx, 6));
    painter.drawPath(path);
  }

 private:
  bool pointsLeft_;
};

}  // namespace

ScrollRail::ScrollRail(QAbstractScrollArea* content, QWidget* title, QWidget* trailing, QWidget* parent)
    : QWidget(parent), content_(content), title_(title), trailing_(trailing) {
  content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  content_->installEventFilter(this);
  // Installed after the scroll area's own viewport filter, so this one sees wheel events first and
  // can keep them from the content.
  content_->viewport()->installEventFilter(this);

  auto* group = new QWidget;
  group->setLayoutDirection(Qt::LeftToRight);  // the left button stays on the left in RTL
  auto* groupLayout = new QHBoxLayout(group);
  groupLayout->setContentsMargins(0, 0, 0, 0);
  groupLayout->setSpacing(0);
  leftButton_ = new ChevronButton(true, group);
  rightButton_ = new ChevronButton(false, group);
  groupLayout->addWidget(leftButton_);
  groupLayout->addWidget(rightButton_);
  buttons_ = new HighlightPanel(group, 12);
  buttons_->setLayoutDirection(Qt::LeftToRight);
  buttons_->setFixedHeight(kButtonHeight);
  buttons_->setFixedWidth(2 * kButtonWidth);
  connect(leftButton_, &QToolButton::clicked, this, [this] { scrollByPage(false); });
  connect(rightButton_, &QToolButton::clicked, this, [this] { scrollByPage(true); });

  header_ = new QWidget;
  headerLayout_ = new QHBoxLayout(header_);
  headerLayout_->setContentsMargins(0, 0, 0, 0);
  headerLayout_->setSpacing(0);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header_);
  column->addWidget(content_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);  // only the height it needs
  // Parented here even if rebuild() leaves them out of the row, so that none of them can appear as
  // a window of its own.
  if (title_) title_->setParent(header_);
  if (trailing_) trailing_->setParent(header_);
  buttons_->setParent(header_);

  // The animation and the connections below hold the bar the content has now; one set on the
  // content later would not be followed.
  animation_ = new QPropertyAnimation(bar(), "value", this);
  animation_->setDuration(kPageAnimationMs);
  QEasingCurve easeOut(QEasingCurve::BezierSpline);
  easeOut.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
  animation_->setEasingCurve(easeOut);

  connect(bar(), &QScrollBar::valueChanged, this, &ScrollRail::updateScrollButtons);
  // A range change can come in the middle of a layout pass, and rebuild() alters the layout, so
  // the update waits for the event loop.
  connect(bar(), &QScrollBar::rangeChanged, this, &ScrollRail::scheduleButtonUpdate);
  retranslate();
  // Both flags are still false, so the rail starts without buttons; the scheduled update then
  // reads the range.
  rebuild();
  scheduleButtonUpdate();
}

QWidget* ScrollRail::buttonGroup() const {
  return buttons_;
}

QScrollBar* ScrollRail::bar() const {
  return content_->horizontalScrollBar();
}

bool ScrollRail::isLeftward() const {
  return content_->layoutDirection() == Qt::RightToLeft;
}

void ScrollRail::scheduleButtonUpdate() {
  if (buttonUpdateScheduled_) return;
  buttonUpdateScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the update, so that a request made during it gets a pass of its own.
    buttonUpdateScheduled_ = false;
    updateScrollButtons();
  });
}

void ScrollRail::updateScrollButtons() {
  ++updateCount_;
  const QScrollBar* scroll = bar();
  const double p = scroll->value();
  const bool back = p > scroll->minimum() + 0.5;
  const bool forward = p < scroll->maximum() - 0.5;
  // The flags mean visual left and right, while in RTL the value grows leftwards. At value 0 of
  // 0..500, LTR enables only the right button and RTL only the left one.
  const bool newBack = isLeftward() ? forward : back;
  const bool newForward = isLeftward() ? back : forward;
  // Rebuilding can resize the content, which schedules another update; unchanged flags end that
  // cycle here.
  if (newBack == canScrollBack_ && newForward == canScrollForward_) return;
  canScrollBack_ = newBack;
  canScrollForward_ = newForward;
  rebuild();
  Q_EMIT buttonsChanged();
}

void ScrollRail::scrollByPage(bool forward) {
  QScrollBar* scroll = bar();
  if (scroll->maximum() <= scroll->minimum()) return;
  const int sign = (forward ? 1 : -1) * (isLeftward() ? -1 : 1);
  const double viewport = content_->viewport()->width();
  // Stopped before the value is read, so a click during an animation starts from where the strip
  // stands.
  animation_->stop();
  // At value 100 of 0..450 with a 500 px viewport, forward in LTR aims at 100 + 400 = 500 and is
  // cut to 450; in RTL it aims at -300 and is cut to 0.
  const int target = std::clamp(int(std::lround(scroll->value() + sign * 0.8 * viewport)), scroll->minimum(),
                                scroll->maximum());
  animation_->setStartValue(scroll->value());
  animation_->setEndValue(target);
  animation_->start();
}

// Empties the header row and fills it again from the flags. Deleting a taken layout item leaves
// its widget alive under header_, so the same widgets can be added each time. A title deleted
// elsewhere reads as null and gives the layout without a title.
void ScrollRail::rebuild() {
  const bool shown = buttonsShown();
  leftButton_->setEnabled(canScrollBack_);
  rightButton_->setEnabled(canScrollForward_);
  while (headerLayout_->count() > 0) delete headerLayout_->takeAt(0);
  if (title_) {
    headerLayout_->addWidget(title_, 1);
    if (trailing_) {
      headerLayout_->addSpacing(kGap);
      headerLayout_->addWidget(trailing_);
      trailing_->show();
    }
    if (shown) {
      headerLayout_->addSpacing(kGap);
      headerLayout_->addWidget(buttons_);
    }
    title_->show();
  } else {
    if (trailing_) trailing_->hide();  // a trailing widget needs a title
    if (shown) {
      headerLayout_->addStretch(1);  // the end side: right in LTR, left in RTL
      headerLayout_->addWidget(buttons_);
    }
  }
  // Out of the row the group is still a child of header_ and would stay visible at its old place,
  // so it is hidden explicitly.
  buttons_->setVisible(shown);
  // With neither title nor buttons the header is hidden and takes no height.
  header_->setVisible(title_ || shown);
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->setSpacing(title_ ? kGap : 0);
}

void ScrollRail::retranslate() {
  // The names tell the visual side, which is the same in both layout directions, so only the
  // language matters here.
  const bool arabic = usesArabic(locale());
  leftButton_->setAccessibleName(arabic ? QStringLiteral("تمرير لليسار") : QStringLiteral("Scroll left"));
  rightButton_->setAccessibleName(arabic ? QStringLiteral("تمرير لليمين") : QStringLiteral("Scroll right"));
  leftButton_->setToolTip(leftButton_->accessibleName());
  rightButton_->setToolTip(rightButton_->accessibleName());
}

void ScrollRail::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) retranslate();
  if (event->type() == QEvent::LayoutDirectionChange) scheduleButtonUpdate();
  QWidget::changeEvent(event);
}

bool ScrollRail::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest ||
      event->type() == QEvent::Show) {
    scheduleButtonUpdate();
  } else if (event->type() == QEvent::Wheel && (watched == content_->viewport() || watched == content_)) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    if (std::abs(delta.y()) > std::abs(delta.x())) {
      if (!(wheel->modifiers() & Qt::ShiftModifier)) {
        // A plain vertical wheel belongs to the page: left unaccepted, it travels on to the
        // scrolling parent (a list view in a row flow would turn it sideways otherwise).
        wheel->ignore();
        // Returning true keeps the content from handling it. The ignored event then reaches
        // content_, where this same branch lets it pass again.
        return true;
      }
      // Shift+wheel scrolls the strip sideways.
      if (watched == content_->viewport()) {
        QScrollBar* scroll = bar();
        // One wheel notch is 120: with a single step of 20 it moves 60. Multiplying first keeps
        // fine deltas alive, as 15 gives 7 and not 0.
        const int step = scroll->singleStep() * 3 * delta.y() / 120;
        // Turning the wheel up moves towards the start of the strip in LTR; the bar itself limits
        // the value to its range.
        scroll->setValue(scroll->value() + (isLeftward() ? step : -step));
      }
      wheel->accept();
      return true;
    }
    // A horizontal wheel or a sideways swipe scrolls the strip (the scroll area's own handling).
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace torvane

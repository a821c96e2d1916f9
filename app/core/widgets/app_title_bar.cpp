/*
 * Draws the window's caption strip and turns mouse input on it into window actions. The drag area
 * tells a press that becomes a move from a double-click, and a WindowService made on the spot for
 * window() carries out the move, the maximise toggle and the close. The title label lets the mouse
 * through to the drag area, and the close button paints itself from its hover and pressed state.
 */
#include "core/widgets/app_title_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "core/widgets/theme.h"
#include "core/widgets/window_service.h"

namespace torvane {

namespace {

// The free width of the bar: press and move starts a window move; double-click toggles
// maximised.
class TitleDragArea : public QWidget {
 public:
  explicit TitleDragArea(QWidget* parent) : QWidget(parent) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) {
      pressPos_ = event->globalPosition().toPoint();
      pressed_ = true;
    }
    event->accept();
  }
  // The distance is |dx| + |dy| from the press point: with a start distance of 10, a move by (6,
  // 3) is still a click, while (6, 4) starts the window move.
  void mouseMoveEvent(QMouseEvent* event) override {
    // The move starts only once the pointer really moves, so double-clicks still reach us.
    if (pressed_ && (event->buttons() & Qt::LeftButton) &&
        (event->globalPosition().toPoint() - pressPos_).manhattanLength() >=
            QApplication::startDragDistance()) {
      // Cleared first, so one press starts at most one window move and later move events of the
      // same press do nothing.
      pressed_ = false;
      WindowService(window()).startDragging();
    }
    event->accept();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    pressed_ = false;
    event->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = false;
    WindowService service(window());
    if (service.isMaximized()) {
      service.unmaximize();
    } else {
      service.maximize();
    }
    event->accept();
  }

 private:
  QPoint pressPos_;
  bool pressed_ = false;
};

}  // namespace

AppTitleBar::AppTitleBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppTitleBar"));
  setFixedHeight(kHeight);
  // Promises Qt that the bar paints all its pixels itself, so Qt skips erasing the background;
  // paintEvent must therefore keep filling the whole rect.
  setAttribute(Qt::WA_OpaquePaintEvent);

  dragArea_ = new TitleDragArea(this);
  dragArea_->setObjectName(QStringLiteral("AppTitleBarDragArea"));
  title_ = new QLabel(QStringLiteral("Torvane"), dragArea_);
  title_->setObjectName(QStringLiteral("AppTitleBarTitle"));
  QFont font = title_->font();
  font.setPixelSize(13);
  font.setWeight(QFont::DemiBold);
  title_->setFont(font);
  title_->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 217); background: transparent;"));
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  title_->setTextFormat(Qt::PlainText);
  title_->setMinimumWidth(0);
  title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // cut, never widens the bar
  auto* dragLayout = new QHBoxLayout(dragArea_);
  dragLayout->setContentsMargins(14, 0, 0, 0);
  dragLayout->addWidget(title_, 1, Qt::AlignVCenter);

  closeButton_ = new CaptionCloseButton(this);
  closeButton_->setObjectName(QStringLiteral("AppTitleBarClose"));
  closeButton_->setAccessibleName(QStringLiteral("Close"));
  // window() is looked up at the click, not here, because the bar's top-level window can still
  // change after construction.
  connect(closeButton_, &QAbstractButton::clicked, this, [this] { WindowService(window()).close(); });

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(dragArea_, 1);
  layout->addWidget(closeButton_);
}

void AppTitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Theme::current().colors().background);
}

CaptionCloseButton::CaptionCloseButton(QWidget* parent) : QAbstractButton(parent) {
  // Clicking the button or tabbing leaves the keyboard focus where it was, for example in a text
  // field.
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
}

QSize CaptionCloseButton::sizeHint() const {
  return {46, AppTitleBar::kHeight};
}

void CaptionCloseButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void CaptionCloseButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void CaptionCloseButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Pressed is tested before hover: the pointer is normally over the button in both cases, and the
  // darker red has to win.
  if (isDown()) {
    painter.fillRect(rect(), QColor(0x94, 0x1F, 0x14));
  } else if (hovered_) {
    painter.fillRect(rect(), QColor(0xC4, 0x2B, 0x1C));
  }
  QPen pen(QColor(255, 255, 255, hovered_ || isDown() ? 255 : 230), 1.2);
  painter.setPen(pen);
  // QRectF gives the true centre: at 46 by 38 it is (23, 19), so the first stroke runs from (18,
  // 14) to (28, 24). QRect::center() would round to (22, 18).
  const QPointF c = QRectF(rect()).center();
  const double half = 5.0;
  painter.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
  painter.drawLine(c + QPointF(-half, half), c + QPointF(half, -half));
}

}  // namespace torvane

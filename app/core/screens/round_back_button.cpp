#include "core/screens/round_back_button.h"

#include <QEvent>
#include <QPushButton>
#include <QTransform>

#include "core/widgets/icons.h"

namespace torvane {

namespace {

void setBackArrow(QAbstractButton* button) {
  QPixmap arrow = iconSet(Icon::back, 22, Qt::white).pixmap(22, 22);
  if (button->layoutDirection() == Qt::RightToLeft) arrow = arrow.transformed(QTransform().scale(-1, 1));
  button->setIcon(QIcon(arrow));
}

// Re-draws the arrow when the direction the button inherits changes (a language switch).
class BackDirectionFollower : public QObject {
 public:
  explicit BackDirectionFollower(QAbstractButton* button) : QObject(button), button_(button) {
    setObjectName(QStringLiteral("BackDirectionFollower"));
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == button_ && event->type() == QEvent::LayoutDirectionChange) setBackArrow(button_);
    return false;
  }

 private:
  QAbstractButton* button_;
};

}  // namespace

void followBackDirection(QAbstractButton* button) {
  if (!button->findChild<BackDirectionFollower*>(QString(), Qt::FindDirectChildrenOnly))
    new BackDirectionFollower(button);
  setBackArrow(button);
}

QPushButton* makeRoundBackButton(const QString& objectName, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(objectName);
  button->setIconSize(QSize(22, 22));
  followBackDirection(button);
  button->setFixedSize(44, 44);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QPushButton { background: rgba(255,255,255,0.08); border: none; border-radius: 22px; }"
                     "QPushButton:hover { background: rgba(255,255,255,0.16); }"));
  return button;
}

}  // namespace torvane

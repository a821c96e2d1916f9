#include "core/screens/round_back_button.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QTransform>

#include "core/widgets/icons.h"
#include "core/widgets/theme.h"
#include "core/widgets/themed_background.h"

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

namespace {

// Painted from a shared picture rather than a style sheet: a sheet re-polishes the button at
// every reparent, and the antialiased disc it draws is blended in spans that the raster engine
// spreads over Qt's thread pool while the UI thread waits.
class RoundBackButton : public QPushButton {
 public:
  explicit RoundBackButton(QWidget* parent) : QPushButton(parent) { setAttribute(Qt::WA_Hover); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawPixmap(0, 0,
                 roundedPicture(size(), devicePixelRatioF(), height() / 2.0,
                                withAlpha(Qt::white, isEnabled() && underMouse() ? 0.16 : 0.08)));
    const QRect arrow(QPoint((width() - iconSize().width()) / 2, (height() - iconSize().height()) / 2),
                      iconSize());
    icon().paint(&p, arrow, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  }
};

}  // namespace

QPushButton* makeRoundBackButton(const QString& objectName, QWidget* parent) {
  auto* button = new RoundBackButton(parent);
  button->setObjectName(objectName);
  button->setIconSize(QSize(22, 22));
  followBackDirection(button);
  button->setFixedSize(44, 44);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace torvane

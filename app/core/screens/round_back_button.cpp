#include "core/screens/round_back_button.h"

#include <QPushButton>

#include "core/screens/screen_icons.h"

namespace torvane {

QPushButton* makeRoundBackButton(const QString& objectName, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(objectName);
  button->setIcon(screenIconSet(ScreenIcon::back, 22, Qt::white));
  button->setIconSize(QSize(22, 22));
  button->setFixedSize(44, 44);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(
      QStringLiteral("QPushButton { background: rgba(255,255,255,0.08); border: none; border-radius: 22px; }"
                     "QPushButton:hover { background: rgba(255,255,255,0.16); }"));
  return button;
}

}  // namespace torvane

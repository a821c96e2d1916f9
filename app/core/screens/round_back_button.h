#pragma once

#include <QString>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace torvane {

// The round back button of the pages' headers: 44 px, a white arrow on white at 8 % (16 % under
// the pointer) that points back in the button's layout direction. The caller connects its click.
QPushButton* makeRoundBackButton(const QString& objectName, QWidget* parent = nullptr);

// Gives `button` the white 22 px back arrow and keeps it pointing back in the button's layout
// direction (← left to right, → right to left) through every later direction change. Calling it
// again changes nothing.
void followBackDirection(QAbstractButton* button);

}  // namespace torvane

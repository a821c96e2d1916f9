#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace torvane {

// The round back button of the pages' headers: 44 px, a white arrow on white at 8 % (16 % under
// the pointer). The caller connects its click.
QPushButton* makeRoundBackButton(const QString& objectName, QWidget* parent = nullptr);

}  // namespace torvane

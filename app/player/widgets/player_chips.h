#pragma once

#include <QLabel>
#include <QPushButton>

#include "core/widgets/icons.h"

namespace torvane {

// A quick action of a player: a rounded box (white 12 %, ring 16 %) with a white 20 px
// pictogram, 8 px, and the label in bold white.
class PlayerActionChip : public QPushButton {
  Q_OBJECT

 public:
  PlayerActionChip(Icon icon, QWidget* parent = nullptr);
};

// A read-only chip: a rounded box (white 10 %, ring 14 %, radius 14) with small heavy text.
class PlayerInfoChip : public QLabel {
  Q_OBJECT

 public:
  explicit PlayerInfoChip(QWidget* parent = nullptr);
};

}  // namespace torvane

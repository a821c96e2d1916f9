#include "player/widgets/player_chips.h"

namespace torvane {

PlayerActionChip::PlayerActionChip(Icon icon, QWidget* parent) : QPushButton(parent) {
  setIcon(iconSet(icon, 20, Qt::white));
  setIconSize(QSize(20, 20));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  setStyleSheet(QStringLiteral(
      "QPushButton{color:white;font-weight:700;background:rgba(255,255,255,31);border:1px solid "
      "rgba(255,255,255,41);border-radius:18px;padding:10px 14px;text-align:left;}"
      "QPushButton:pressed{background:rgba(255,255,255,60);}"));
}

PlayerInfoChip::PlayerInfoChip(QWidget* parent) : QLabel(parent) {
  setStyleSheet(QStringLiteral(
      "QLabel{color:white;font-size:12px;font-weight:900;background:rgba(255,255,255,26);border:1px solid "
      "rgba(255,255,255,36);border-radius:14px;padding:10px 12px;}"));
}

}  // namespace torvane

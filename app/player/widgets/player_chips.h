#pragma once

#include <QLabel>
#include <QPushButton>
#include <functional>

#include "core/widgets/icons.h"

namespace torvane {

// How a player draws its action chips: the live player's are style-sheet boxes (radius 18,
// label weight 700), the movie and episode players' painted pills (fully round, bold 14 px).
enum class PlayerChipLook { box, pill };

// A quick action of a player: white 12 % with a 16 % ring, a white 20 px pictogram, 8 px, and
// the label in bold white; pressed, the fill is 24 %. It takes no focus, so a click leaves the
// arrow keys with the player.
class PlayerActionChip : public QPushButton {
  Q_OBJECT

 public:
  explicit PlayerActionChip(Icon icon, QWidget* parent = nullptr);
  // A chip of `look` whose click runs `action`.
  PlayerActionChip(Icon icon, PlayerChipLook look, std::function<void()> action, QWidget* parent = nullptr);

  void setPlayerIcon(Icon icon);
  Icon playerIcon() const { return icon_; }
  void setLabel(const QString& label);
  QString label() const { return text(); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Icon icon_;
  PlayerChipLook look_;
};

// A read-only chip: a rounded box (white 10 %, ring 14 %, radius 14) with small heavy text.
class PlayerInfoChip : public QLabel {
  Q_OBJECT

 public:
  explicit PlayerInfoChip(QWidget* parent = nullptr);
};

}  // namespace torvane

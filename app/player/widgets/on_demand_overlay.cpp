/*
 * Paints the scrim on itself: alpha 209 / 255 is 82 %, 235 / 255 is 92 %.
 */
#include "player/widgets/on_demand_overlay.h"

#include "player/widgets/player_scrim.h"

namespace torvane {

OnDemandOverlay::OnDemandOverlay(QWidget* parent) : QWidget(parent) {}

void OnDemandOverlay::paintEvent(QPaintEvent*) {
  paintPlayerScrim(this, 209, 0.48, 235);
}

}  // namespace torvane

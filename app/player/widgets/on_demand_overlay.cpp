#include "player/widgets/on_demand_overlay.h"

#include <QLinearGradient>
#include <QPainter>

namespace torvane {

OnDemandOverlay::OnDemandOverlay(QWidget* parent) : QWidget(parent) {}

void OnDemandOverlay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, QColor(0, 0, 0, 209));
  gradient.setColorAt(0.48, QColor(0, 0, 0, 0));
  gradient.setColorAt(1, QColor(0, 0, 0, 235));
  p.fillRect(rect(), gradient);
}

}  // namespace torvane

#pragma once

#include <QScrollArea>

#include "core/widgets/scroll_rail.h"

namespace torvane {

// The players' row of quick-action chips: `strip` (the chips in a row) in a scroll area that
// draws nothing of its own, so the picture shows between the chips, and takes no focus, so the
// player's keys keep working after a click on a chip; the rail pages it with its buttons.
inline ScrollRail* makePlayerChipRail(QWidget* strip, QWidget* parent) {
  auto* area = new QScrollArea(parent);
  area->setFrameShape(QFrame::NoFrame);
  area->setFocusPolicy(Qt::NoFocus);
  area->setWidgetResizable(true);
  area->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none;}"));
  area->viewport()->setAutoFillBackground(false);
  area->setWidget(strip);
  strip->setAutoFillBackground(false);  // setWidget turned it on
  return new ScrollRail(area, nullptr, nullptr, parent);
}

}  // namespace torvane

#pragma once

#include "core/widgets/screen.h"

namespace torvane {

// Stands in for a screen that this build does not have yet: its name and a back button.
class PendingRouteScreen : public Screen {
  Q_OBJECT

 public:
  explicit PendingRouteScreen(const QString& name, QWidget* parent = nullptr);
};

}  // namespace torvane

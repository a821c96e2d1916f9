#pragma once

#include "catalogue/movy.h"
#include "catalogue/sery.h"

class QWidget;

namespace torvane {

// The movies and series screens, made for screens in modules that cannot link them (the home
// and search screens). The composition root implements it (tests pass a recording fake) and
// outlives every screen it is handed to. Each call makes a new screen; none gives null.
class TitleRoutes {
 public:
  virtual ~TitleRoutes() = default;

  virtual QWidget* moviesScreen() = 0;
  virtual QWidget* seriesScreen() = 0;
  // The details pages opened with the row alone: each makes its own database handle and uses
  // the app's metadata client.
  virtual QWidget* movieDetailsScreen(Movy movie) = 0;
  virtual QWidget* seriesDetailsScreen(Sery series) = 0;
};

}  // namespace torvane

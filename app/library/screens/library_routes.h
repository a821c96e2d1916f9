#pragma once

#include <QString>

class QWidget;

namespace torvane {

// Which kinds of results the search computes; the others stay empty.
enum class SearchMediaFilter { all, live, movies, series };

// The live TV, catch-up and search screens, made for the home screen and for tests (which pass
// a recording fake). The composition root implements it and outlives every screen it is handed
// to. Each call makes a new screen; none gives null.
class LibraryRoutes {
 public:
  virtual ~LibraryRoutes() = default;

  virtual QWidget* liveTvScreen() = 0;
  virtual QWidget* replayScreen() = 0;
  virtual QWidget* searchScreen(QString initialQuery, SearchMediaFilter initialFilter) = 0;
};

}  // namespace torvane

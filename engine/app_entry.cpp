#include "app_entry.h"

#include "core/widgets/app_main.h"
#include "library/screens/main_road.h"

int torvane_app_main(int argc, char** argv) {
  // The screens of the main road live in modules that the start-up code cannot link; they are
  // joined here, where everything is linked, and the splash becomes the first route.
  torvane::registerMainRoad();
  return torvane::runApplication(argc, argv);
}

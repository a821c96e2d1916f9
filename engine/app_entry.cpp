#include "app_entry.h"

#include "library/startup/app_main.h"

int torvane_app_main(int argc, char** argv) {
  return torvane::runApplication(argc, argv);
}

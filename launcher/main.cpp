// Linux launcher: runs the application library in its own top-level window.
#include "app_entry.h"

int main(int argc, char** argv) {
  return torvane_app_main(argc, argv);
}

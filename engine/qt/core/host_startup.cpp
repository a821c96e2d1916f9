/*
 * Starts the app and attaches its root; a null root leads to exitProcess(1).
 */
#include "host_startup.h"

namespace torvane::host {

QWidget* startHostedApp(const HostStartupSteps& steps) {
  QWidget* root = steps.startApp();
  if (root == nullptr) {
    steps.exitProcess(1);
    return nullptr;
  }
  steps.attachRoot(root);
  return root;
}

}  // namespace torvane::host

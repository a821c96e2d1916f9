#include "app_entry.h"

#include <QWidget>
#include <memory>

#include "library/startup/app_main.h"
#include "library/startup/app_services.h"

struct TorvaneEmbeddedApp {
  torvane::AppServices services;
  std::unique_ptr<QWidget> window;
};

int torvane_app_main(int argc, char** argv) {
  return torvane::runApplication(argc, argv);
}

TorvaneEmbeddedApp* torvane_app_start_embedded(void** root) {
  auto app = std::make_unique<TorvaneEmbeddedApp>();
  app->window = torvane::startApplication(app->services);
  if (!app->window) return nullptr;
  *root = app->window.get();
  return app.release();
}

void torvane_app_stop_embedded(TorvaneEmbeddedApp* app) {
  if (app == nullptr) return;
  // The screens cancel their work as they go; the services wait for it to end.
  app->window.reset();
  app->services.shutDown();
  delete app;
}

// A stand-in for `app` with its embedded entry points: its root is a plain widget.
#include <QWidget>

struct TorvaneEmbeddedApp {
  QWidget root;
};

extern "C" __attribute__((visibility("default"))) TorvaneEmbeddedApp* torvane_app_start_embedded(
    void** root) {
  auto* app = new TorvaneEmbeddedApp;
  app->root.setObjectName(QStringLiteral("FakeAppRoot"));
  *root = &app->root;
  return app;
}

extern "C" __attribute__((visibility("default"))) void torvane_app_stop_embedded(TorvaneEmbeddedApp* app) {
  delete app;
}

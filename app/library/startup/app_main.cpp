/*
 * Starts the application, runs its event loop and takes it down in order. startApplication() needs
 * an existing toolkit and services, and loads the playback engine before it makes the window, so a
 * failed load leaves nothing on screen. runApplication() supplies both, then drops the window
 * before it shuts the services down.
 */
#include "library/startup/app_main.h"

#include <QApplication>
#include <QWidget>
#include <clocale>

#include "core/app_language.h"
#include "core/playback_engine_start.h"
#include "core/widgets/app_root.h"
#include "core/widgets/theme.h"
#include "core/widgets/window_service.h"
#include "library/startup/app_services.h"

namespace torvane {

// The numeric locale is set here, after the QApplication exists, because on Unix its constructor
// applies the locale of the environment and would undo an earlier setting.
std::unique_ptr<QWidget> startApplication(AppServices& services, const StartupOptions& options) {
  // libmpv refuses to start unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  if (!initializePlaybackEngine(options.loadPlaybackEngine)) return nullptr;

  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) Theme::current().applyTo(*app);

  auto window = std::make_unique<QWidget>();
  window->setObjectName(QStringLiteral("AppWindow"));
  WindowService service(window.get());
  applyStartupWindowOptions(service);
  service.showAndFocus();

  // The saved language comes back before the splash screen is constructed.
  restoreSavedLanguage(services.preferences());
  runAppRoot(window.get(), services.routes().splashScreen());
  return window;
}

int runApplication(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvane"));
  QApplication::setApplicationVersion(QStringLiteral(TORVANE_VERSION));
  // Declared after the QApplication and so destroyed before it, on the early return as well, where
  // the destructor does the shutdown.
  AppServices services;
  std::unique_ptr<QWidget> window = startApplication(services);
  if (!window) return 1;
  const int code = QApplication::exec();
  // The screens cancel their work as they go; the services wait for it to end.
  window.reset();
  services.shutDown();
  return code;
}

}  // namespace torvane

/*
 * Brings the application up in a fixed order: playback engine, theme, window, saved language, root
 * widget, and then the event loop. When the engine does not start, startApplication returns null
 * and the process ends with code 1.
 */
#include "core/widgets/app_main.h"

#include <QApplication>
#include <QWidget>
#include <clocale>

#include "core/app_language.h"
#include "core/playback_engine_start.h"
#include "core/widgets/app_root.h"
#include "core/widgets/theme.h"
#include "core/widgets/window_service.h"
#include "platform/preferences_store.h"

namespace torvane {

std::unique_ptr<QWidget> startApplication(const StartupOptions& options) {
  // libmpv refuses to start unless numbers are formatted the C way.
  std::setlocale(LC_NUMERIC, "C");
  if (!initializePlaybackEngine(options.loadPlaybackEngine)) return nullptr;

  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) Theme::current().applyTo(*app);

  auto window = std::make_unique<QWidget>();
  window->setObjectName(QStringLiteral("AppWindow"));
  WindowService service(window.get());
  applyStartupWindowOptions(service);
  service.showAndFocus();

  // Comes before the root is built, because the root's constructor applies the current app
  // language at once.
  restoreSavedLanguage(PreferencesStore::instance());
  runAppRoot(window.get());
  return window;
}

int runApplication(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("torvane"));
  QApplication::setApplicationVersion(QStringLiteral(TORVANE_VERSION));
  // Declared after the QApplication so that it is destroyed before it; widgets must not outlive
  // the application object.
  const std::unique_ptr<QWidget> window = startApplication();
  if (!window) return 1;
  return QApplication::exec();
}

}  // namespace torvane

#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace torvane {

class AppServices;
class MpvLibrary;

struct StartupOptions {
  // Loads libmpv; the default is the process-wide loader (LIBMPV_LIBRARY_PATH, then the
  // platform names). Tests inject a loader with names that do not exist.
  std::function<std::shared_ptr<const MpvLibrary>()> loadPlaybackEngine;
};

// Start-up of the application: toolkit, playback engine, services, window, language, root. Creates
// the QApplication and runs it; returns the exit code (1 when libmpv cannot be loaded, before any
// window exists). The command-line arguments are passed to the toolkit only. When the window
// closes, the screens go first, then the running work is ended, then the services.
int runApplication(int argc, char** argv);

// The start-up steps after the toolkit exists, over `services` (which must outlive the window).
// Returns the window (owned by the caller) or null when the start-up ended early (libmpv not
// found: the notice is on standard output).
std::unique_ptr<QWidget> startApplication(AppServices& services, const StartupOptions& options = {});

}  // namespace torvane

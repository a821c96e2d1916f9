#pragma once

#include <windows.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_library.h"
#include "deferred_delete_pump.h"
#include "first_frame_notifier.h"
#include "host_paths.h"
#include "native_container.h"
#include "top_level_delegates.h"
#include "torvane_engine.h"

// The opaque types of the embedding interface.
struct TorvaneMessenger {
  struct Handler {
    TorvaneMessageHandler function;
    void* userData;
  };
  std::map<std::string, Handler> handlers;
};

struct TorvaneView {
  std::unique_ptr<torvane::host::NativeContainer> container;
};

struct TorvanePluginRegistrar {
  TorvaneEngine* engine = nullptr;
  std::string name;
  // Handlers this registrar added to the engine's delegates, by function.
  std::vector<std::pair<TorvaneTopLevelMessageDelegate, int>> delegates;
};

struct TorvaneEngine {
  // The application's arguments: the program name first, then the entry-point arguments.
  std::vector<QByteArray> arguments;
  std::vector<char*> argv;
  int argc = 0;
  std::unique_ptr<QApplication> application;
  std::unique_ptr<torvane::host::DeferredDeletePump> pump;
  torvane::host::HostPaths paths;
  torvane::host::AppLibrary app;
  torvane::host::FirstFrameNotifier firstFrame;
  torvane::host::TopLevelDelegates delegates;
  TorvaneMessenger messenger;
  std::map<std::string, std::unique_ptr<TorvanePluginRegistrar>> registrars;
  TorvaneView* view = nullptr;
  QWidget* root = nullptr;
};

struct TorvaneViewController {
  TorvaneEngine* engine = nullptr;
  TorvaneView view;
};

namespace torvane::host {

// The folder of the running executable.
QString executableFolder();
// Makes the engine: the QApplication, the deferred-delete pump, the project's paths (from the
// executable's folder) and `app` loaded by absolute path. Null when `app` cannot be loaded.
TorvaneEngine* createEngine(const TorvaneEngineProject& project);

}  // namespace torvane::host

/*
 * Loads the program library, resolves its two C entry points and runs the app through them. load()
 * fills the function pointers that start() and stop() call, and the handle start() keeps marks an
 * app as running.
 */
#include "app_library.h"

#include <QDir>
#include <QFileInfo>

namespace torvane::host {

AppLibrary::~AppLibrary() {
  stop();
}

bool AppLibrary::load(const QString& absolutePath) {
  if (!QFileInfo(absolutePath).isAbsolute()) {
    error_ = QStringLiteral("the program library path is not absolute");
    return false;
  }
  // QLibrary would try other names and suffixes; only this file is `app`.
  if (!QFileInfo::exists(absolutePath)) {
    error_ = QStringLiteral("no program library at ") + QDir::toNativeSeparators(absolutePath);
    return false;
  }
  library_.setFileName(absolutePath);
  if (!library_.load()) {
    error_ = library_.errorString();
    return false;
  }
  start_ = reinterpret_cast<StartFunction>(library_.resolve("torvane_app_start_embedded"));
  stop_ = reinterpret_cast<StopFunction>(library_.resolve("torvane_app_stop_embedded"));
  if (start_ == nullptr || stop_ == nullptr) {
    error_ = QStringLiteral("the program library has no embedded entry point");
    return false;
  }
  return true;
}

QWidget* AppLibrary::start() {
  // A second start while an app runs gives null and leaves that app untouched.
  if (start_ == nullptr || app_ != nullptr) return nullptr;
  void* root = nullptr;
  app_ = start_(&root);
  return app_ != nullptr ? static_cast<QWidget*>(root) : nullptr;
}

void AppLibrary::stop() {
  if (app_ == nullptr) return;
  TorvaneEmbeddedApp* app = app_;
  // Cleared before the call, so a repeated or nested stop(), or the destructor afterwards, finds
  // nothing left to end.
  app_ = nullptr;
  stop_(app);
}

}  // namespace torvane::host

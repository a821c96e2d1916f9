#pragma once

#include <QLibrary>
#include <QString>

class QWidget;
struct TorvaneEmbeddedApp;

namespace torvane::host {

// The program library `app`, loaded by absolute path (never found through a search), and its
// embedded entry points.
class AppLibrary {
 public:
  ~AppLibrary();

  // False when the path is relative, or the library or its entry points are missing.
  bool load(const QString& absolutePath);
  QString errorString() const { return error_; }
  // Runs the app's start-up; null when it ended before any screen.
  QWidget* start();
  // Ends a started app (its window, its work, its services).
  void stop();

 private:
  using StartFunction = TorvaneEmbeddedApp* (*)(void**);
  using StopFunction = void (*)(TorvaneEmbeddedApp*);

  QLibrary library_;
  QString error_;
  StartFunction start_ = nullptr;
  StopFunction stop_ = nullptr;
  TorvaneEmbeddedApp* app_ = nullptr;
};

}  // namespace torvane::host

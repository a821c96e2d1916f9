#pragma once

#include <QWidget>
#include <functional>

namespace torvane::host {

// The steps of starting `app` inside the host, each a seam.
struct HostStartupSteps {
  // Runs the app's start-up; null when it ended before any screen.
  std::function<QWidget*()> startApp;
  // Embeds the root in the view's native container.
  std::function<void(QWidget* root)> attachRoot;
  // Ends the process (exit code).
  std::function<void(int code)> exitProcess;
};

// Starts `app` and embeds its root. When the start-up ends before any screen (libmpv not
// found), the process ends with exit code 1 as `app` does on its own: the runner shows its
// window only with the first frame, so the window would stay hidden and the process would
// never end. Returns the root, or null after asking for the exit.
QWidget* startHostedApp(const HostStartupSteps& steps);

}  // namespace torvane::host

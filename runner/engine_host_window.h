#pragma once

#include "engine_project.h"
#include "torvane_engine.h"
#include "win32_window.h"

// The top-level window that hosts the engine's view: it owns the view controller (and with it
// the engine), registers the native plugins and reveals itself with the engine's first frame.
class EngineHostWindow : public Win32Window {
 public:
  explicit EngineHostWindow(const EngineProject& project);
  ~EngineHostWindow() override;

 protected:
  LRESULT handleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;
  bool afterCreate() override;
  void beforeDestroy() override;

 private:
  void releaseViewController();

  EngineProject project_;
  TorvaneViewController* viewController_ = nullptr;
};

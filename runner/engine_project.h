#pragma once

#include <string>
#include <vector>

#include "torvane_engine.h"

// What the engine is started with: paths inside the folder beside the executable, the entry
// point (empty: the program library's default one) and its arguments.
struct EngineProject {
  explicit EngineProject(const std::wstring& dataFolder);

  std::wstring assetsPath;
  std::wstring icuDataPath;
  std::wstring programLibraryPath;
  std::string entryPoint;
  std::vector<std::string> entryPointArguments;
  int options[3] = {0, 0, 0};
};

// The engine's view of a project; it points into `project` and `argv`, which must outlive it.
TorvaneEngineProject toEngineProject(const EngineProject& project, std::vector<const char*>& argv);

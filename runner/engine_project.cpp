/*
 * Turns the runner's own project description into the plain C structure the engine takes. The
 * strings stay in the project and only pointers are handed over, so neither the project nor argv
 * may change while the result is in use.
 */
#include "engine_project.h"

// A data folder of "data" gives data\assets, data\icudtl.dat and data\app.so.
EngineProject::EngineProject(const std::wstring& dataFolder)
    : assetsPath(dataFolder + L"\\assets"),
      icuDataPath(dataFolder + L"\\icudtl.dat"),
      programLibraryPath(dataFolder + L"\\app.so") {}

TorvaneEngineProject toEngineProject(const EngineProject& project, std::vector<const char*>& argv) {
  argv.clear();
  for (const std::string& argument : project.entryPointArguments) argv.push_back(argument.c_str());
  TorvaneEngineProject result{};
  result.struct_size = sizeof(result);
  result.assets_path = project.assetsPath.c_str();
  result.icu_data_path = project.icuDataPath.c_str();
  result.program_library_path = project.programLibraryPath.c_str();
  result.entry_point = project.entryPoint.c_str();
  result.entry_point_argc = static_cast<int>(argv.size());
  // Read after the last push_back, since a growing vector moves its array.
  result.entry_point_argv = argv.data();
  for (int i = 0; i < 3; ++i) result.options[i] = project.options[i];
  return result;
}

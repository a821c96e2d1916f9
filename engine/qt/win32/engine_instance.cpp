/*
 * Builds the engine object in dependency order: the executable's folder first, then the paths
 * resolved against it, the argument list, the Qt application with its delete pump, and the program
 * library last. A unique_ptr holds the engine until the load succeeds, so a failed load destroys
 * everything made so far.
 */
#include "engine_instance.h"

#include <QDir>
#include <cstdio>

namespace torvane::host {

QString executableFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return QDir::currentPath();
    // A truncated path is reported as the full buffer size, so only a shorter length is complete.
    // A 300-character path first returns 260, fails this test and fits once the buffer has grown
    // to 520.
    if (length < buffer.size())
      return QFileInfo(QString::fromWCharArray(buffer.data(), static_cast<int>(length))).absolutePath();
    buffer.resize(buffer.size() * 2);
  }
}

TorvaneEngine* createEngine(const TorvaneEngineProject& project) {
  auto engine = std::make_unique<TorvaneEngine>();
  const QString folder = executableFolder();
  const auto text = [](const wchar_t* path) { return path ? QString::fromWCharArray(path) : QString(); };
  engine->paths = resolveHostPaths(folder, text(project.assets_path), text(project.icu_data_path),
                                   text(project.program_library_path));

  std::vector<wchar_t> program(MAX_PATH);
  ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
  engine->arguments.push_back(QString::fromWCharArray(program.data()).toUtf8());
  for (int i = 0; i < project.entry_point_argc; ++i)
    engine->arguments.emplace_back(project.entry_point_argv[i]);
  // Pointers are taken after the last append and stay valid only while the arguments are left
  // alone. Two entry-point arguments give argc 3 and four argv slots, the last one null.
  for (QByteArray& argument : engine->arguments) engine->argv.push_back(argument.data());
  engine->argv.push_back(nullptr);
  engine->argc = static_cast<int>(engine->arguments.size());

  // QApplication keeps a reference to argc and uses argv for its whole life, so both are engine
  // members and not locals.
  if (QCoreApplication::instance() == nullptr)
    engine->application = std::make_unique<QApplication>(engine->argc, engine->argv.data());
  // The runner's message loop is not exec(): deferred deletes need a pump.
  engine->pump = std::make_unique<DeferredDeletePump>();

  if (!engine->app.load(engine->paths.programLibrary)) {
    std::fprintf(stderr, "Cannot load the program library: %s\n", qPrintable(engine->app.errorString()));
    return nullptr;
  }
  return engine.release();
}

}  // namespace torvane::host

/*
 * Gives the runner its start-up helpers: a console for debugging, and the command line converted
 * from UTF-16 to the UTF-8 the engine project stores.
 */
#include "runner_utils.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <iostream>

#include "torvane_engine.h"

void openDebugConsole() {
  if (!::AllocConsole()) return;
  FILE* unused = nullptr;
  if (freopen_s(&unused, "CONOUT$", "w", stdout)) _dup2(_fileno(stdout), 1);
  if (freopen_s(&unused, "CONOUT$", "w", stderr)) _dup2(_fileno(stdout), 2);
  std::ios::sync_with_stdio();
  TorvaneResyncOutputStreams();
}

std::vector<std::string> collectEntrypointArguments() {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (argv == nullptr) return {};
  std::vector<std::string> arguments;
  // An argument that cannot be converted becomes an empty string, so the ones after it keep their
  // positions.
  for (int i = 1; i < argc; ++i) arguments.push_back(wideToUtf8(argv[i]));
  ::LocalFree(argv);
  return arguments;
}

std::string wideToUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  // The scan is bounded, and longer text is cut at the limit.
  const int length = static_cast<int>(wcsnlen(text, 32767));
  if (length == 0) return {};
  // The first call only measures. Since the length is passed explicitly, the size has no
  // terminator: a single é gives 2. An unpaired surrogate makes the call return 0, and the result
  // is empty.
  const int size =
      ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string result(static_cast<size_t>(size), '\0');
  if (::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, length, result.data(), size, nullptr,
                            nullptr) != size)
    return {};
  return result;
}

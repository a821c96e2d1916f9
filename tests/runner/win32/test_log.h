// The log shared by the test engine, the test plugins and the dwmapi seam: one line per event,
// appended to the file that TORVANE_TEST_LOG names.
#pragma once

#include <windows.h>

#include <stdarg.h>
#include <stdio.h>

static inline void testLog(const char* format, ...) {
  char path[MAX_PATH];
  if (GetEnvironmentVariableA("TORVANE_TEST_LOG", path, sizeof(path)) == 0) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  int length = vsnprintf(line, sizeof(line) - 1, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  if (length > (int)sizeof(line) - 2) length = (int)sizeof(line) - 2;
  line[length++] = '\n';
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line, (DWORD)length, &written, NULL);
  CloseHandle(file);
}

// The value of an environment variable, empty when unset.
static inline const char* testSetting(const char* name, char* buffer, DWORD size) {
  if (GetEnvironmentVariableA(name, buffer, size) == 0 || GetEnvironmentVariableA(name, buffer, size) >= size)
    buffer[0] = '\0';
  return buffer;
}

#pragma once

#include <QtGlobal>

namespace torvane::host {

// A message of the runner's top-level window, in Win32's terms but without its headers, so that
// the code that reads messages builds and is tested everywhere.
struct TopLevelMessage {
  quintptr window = 0;
  unsigned message = 0;
  quintptr wparam = 0;
  qintptr lparam = 0;
};

// The Win32 message numbers and values the host reads.
namespace win32 {
constexpr unsigned kSize = 0x0005;
constexpr unsigned kShowWindow = 0x0018;
constexpr unsigned kActivateApp = 0x001C;
constexpr unsigned kGetMinMaxInfo = 0x0024;
constexpr quintptr kSizeRestored = 0;
constexpr quintptr kSizeMinimized = 1;
constexpr quintptr kSizeMaximized = 2;
constexpr qintptr kShowParentClosing = 1;
constexpr qintptr kShowParentOpening = 3;

// MINMAXINFO: five POINTs of two 32-bit LONGs.
struct MinMaxInfo {
  qint32 reserved[2];
  qint32 maxSize[2];
  qint32 maxPosition[2];
  qint32 minTrackSize[2];
  qint32 maxTrackSize[2];
};
}  // namespace win32

}  // namespace torvane::host

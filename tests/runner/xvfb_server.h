#pragma once

#include <sys/types.h>

#include <QString>

namespace torvane::test {

// A private Xvfb on a free display (chosen by the server itself), stopped on destruction.
class XvfbServer {
 public:
  // `screen` as Xvfb takes it, e.g. "2560x1600x24".
  explicit XvfbServer(const QString& screen);
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  bool isRunning() const { return pid_ > 0; }
  // ":N", empty when the server did not start.
  QString display() const { return display_; }

 private:
  pid_t pid_ = -1;
  QString display_;
};

}  // namespace torvane::test

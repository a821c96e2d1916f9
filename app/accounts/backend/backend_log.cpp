#include "accounts/backend/backend_log.h"

#include <cstdio>

namespace torvane {

void backendLog(const QString& line) {
  const QByteArray utf8 = line.toUtf8();
  std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace torvane

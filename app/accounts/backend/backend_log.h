#pragma once

#include <QString>

namespace torvane {

// One diagnostic line on standard output. Never pass keys, passwords or URLs that carry them.
void backendLog(const QString& line);

}  // namespace torvane

#pragma once

#include <QCoroTask>

namespace torvane {

// Resumes after `ms` milliseconds on a precise timer. The zap path waits on these: a coarse
// timer may fire up to 5 % late, which adds tens of milliseconds to every channel change.
QCoro::Task<> preciseDelayMs(int ms);

}  // namespace torvane

#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <exception>

class QThreadPool;

namespace torvane {

// Resumes after `ms` milliseconds on the calling thread's event loop.
QCoro::Task<> delayMs(int ms);

// Starts a task without awaiting it; an exception that escapes is logged by its type and dropped.
// Every such task is counted until it ends, so that shutdown (and a test's tear-down) can wait for
// the work still running. UI thread only.
void startDetached(QCoro::Task<> task, const char* what);

// The detached tasks started and not yet ended.
int runningDetachedTasks();

// Runs the calling thread's event loop until no detached task runs, or `timeoutMs` passed
// (precise timer). Returns true when none runs.
bool waitForDetachedTasks(int timeoutMs);

// The pool the app's own background work runs on. Qt's global pool is left to the raster paint
// engine, which splits large fills over it while the UI thread waits: queued behind a long task
// there, a paint would wait for it.
QThreadPool* backgroundPool();

// The demangled type name of an error ("HttpException", "std::bad_alloc"; our own namespace left
// out): what a log line names. Never the message: messages may
// carry addresses and with them passwords. "unknown" for a null pointer or a foreign exception.
QByteArray exceptionTypeName(const std::exception_ptr& error);
// The same for the exception being handled (inside a catch block).
QByteArray currentExceptionTypeName();

}  // namespace torvane

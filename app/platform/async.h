#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <chrono>

namespace torvane {

// Resumes after `ms` milliseconds on the calling thread's event loop.
QCoro::Task<> delayMs(int ms);

// Starts a task without awaiting it; an exception that escapes is logged by its type and dropped.
void startDetached(QCoro::Task<> task, const char* what);

// The demangled type name of the exception being handled (inside a catch block): what a log line
// names. Never the message: messages may carry addresses and with them passwords.
QByteArray currentExceptionTypeName();

// Lifetime guard for coroutines in screens: capture a QPointer to the screen, and after every
// co_await return when it is null.
//
//   QPointer<LoginScreen> self(this);
//   auto answer = co_await client.get(request);
//   if (!self) co_return;
template <typename T>
using Guarded = QPointer<T>;

}  // namespace torvane

/*
 * Appends the text of Qt messages to a static list while an object lives, so static functions can
 * read it from anywhere. The list, the saved handler and the mutex are shared by the whole
 * process, so only one capture may live at a time: a second would clear the list and overwrite the
 * saved handler.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

namespace torvane::test {

// Collects the log lines written while it lives (the previous handler still gets them).
class LogCapture {
 public:
  LogCapture() {
    std::lock_guard lock(mutex());
    lines().clear();
    // Installed under the lock: a message from another thread waits in the lambda until previous()
    // is set.
    previous() =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
          {
            std::lock_guard lock(mutex());
            lines().append(text);
          }
          if (previous()) previous()(type, context, text);
        });
  }
  ~LogCapture() { qInstallMessageHandler(previous()); }

  static QStringList all() {
    std::lock_guard lock(mutex());
    return lines();
  }
  // The lines that start with `prefix`.
  static QStringList startingWith(const QString& prefix) {
    QStringList found;
    for (const QString& line : all()) {
      if (line.startsWith(prefix)) found << line;
    }
    return found;
  }
  static void clear() {
    std::lock_guard lock(mutex());
    lines().clear();
  }

 private:
  static QStringList& lines() {
    static QStringList list;
    return list;
  }
  static QtMessageHandler& previous() {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
};

}  // namespace torvane::test

#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>

namespace torvane::test {

// A user's input on a player: clicks and keys go to the top-level window from inside the event
// loop, so the window decides which widget gets them (the one under the pointer, the one with
// the focus), as with a real mouse and keyboard. A key sent to a chosen widget could not show
// that a click moved the focus away from the player's keys.

inline void runInLoop(const std::function<void()>& step) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [&] {
    step();
    QTimer::singleShot(0, &loop, &QEventLoop::quit);  // after what the step posted
  });
  loop.exec();
}

// Clicks `widget` at `at` (its own coordinates; its centre by default) through its window.
inline void userClick(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
  QPointer<QWidget> target(widget);
  runInLoop([target, at] {
    if (!target) return;
    QWidget* top = target->window();
    const QPoint point = target->mapTo(top, at.value_or(target->rect().center()));
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
  });
}

// Presses and releases `key` on the window of `widget`: it reaches whatever has the focus.
inline void userKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QPointer<QWidget> target(widget);
  runInLoop([target, key, modifiers] {
    if (target) QTest::keyClick(target->window()->windowHandle(), key, modifiers);
  });
}

}  // namespace torvane::test

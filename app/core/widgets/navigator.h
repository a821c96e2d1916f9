#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "platform/completion.h"

class QStackedLayout;

namespace torvane {

// The stack of screens in the routed area. Screens below the top stay alive (hidden) with
// their state. The navigator owns the screens it is given and deletes the ones it removes.
//
//   const QVariant picked = co_await Navigator::of(this)->push(new PickerScreen);
//   if (!self) co_return;   // the caller's own screen may be gone by now
//
// A route's result is an invalid QVariant when it was closed without one (pop(), replace,
// push-and-clear, or the navigator itself destroyed). Results arrive from the event loop, after the
// stack has changed.
class Navigator : public QWidget {
  Q_OBJECT

 public:
  explicit Navigator(QWidget* parent = nullptr);
  ~Navigator() override;

  // The navigator that `widget` lives in (its nearest ancestor), or null.
  static Navigator* of(const QWidget* widget);

  // Shows `screen` on top; the task ends with the result it is popped with. The push happens
  // at once, whether or not the task is awaited.
  QCoro::Task<QVariant> push(QWidget* screen);
  // Shows `screen` on top without waiting for its result.
  void open(QWidget* screen);
  // Replaces the top screen by `screen`; the replaced route ends with `result`.
  void replace(QWidget* screen, const QVariant& result = {});
  // Shows `screen` and removes every route below it.
  void pushAndClear(QWidget* screen);
  // Removes the top screen; its route ends with `result`. The last screen is never popped
  // (that would leave an empty window): returns false then.
  bool pop(const QVariant& result = {});
  bool canPop() const { return routes_.size() > 1; }

  int depth() const { return int(routes_.size()); }
  QWidget* currentScreen() const;
  QList<QWidget*> screens() const;

 Q_SIGNALS:
  void currentScreenChanged(QWidget* screen);

 private:
  struct Route {
    QPointer<QWidget> screen;
    Completion<QVariant> completion;
  };
  Completion<QVariant> pushRoute(QWidget* screen);
  void finish(Route route, const QVariant& result);
  void showTop();

  QStackedLayout* stack_;
  QList<Route> routes_;
};

// The shared back action: closes the current screen of the navigator `context` lives in,
// without a result.
void closeCurrentScreen(const QWidget* context);

}  // namespace torvane

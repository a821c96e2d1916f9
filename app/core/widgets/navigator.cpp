/*
 * Keeps a list of routes, each pairing a screen with a completion, in step with a stacked layout
 * that shows the last one. A removal edits the list first, then shows and announces the new top,
 * and only then hides the old screen and completes its route.
 */
#include "core/widgets/navigator.h"

#include <QApplication>
#include <QStackedLayout>

namespace torvane {

Navigator::Navigator(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this)) {
  setObjectName(QStringLiteral("Navigator"));
  stack_->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator() {
  // Whoever awaits a route learns that it ended without a result (its own screen may be gone).
  for (Route& route : routes_) route.completion.complete(QVariant());
}

Navigator* Navigator::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) return navigator;
  }
  return nullptr;
}

QWidget* Navigator::currentScreen() const {
  return routes_.isEmpty() ? nullptr : routes_.constLast().screen.data();
}

QList<QWidget*> Navigator::screens() const {
  QList<QWidget*> list;
  for (const Route& route : routes_) list << route.screen.data();
  return list;
}

Completion<QVariant> Navigator::pushRoute(QWidget* screen) {
  Completion<QVariant> completion;
  // The route keeps one copy and the caller gets the other, so copies of a Completion must share
  // their state for a result to arrive.
  routes_.append({screen, completion});
  stack_->addWidget(screen);
  showTop();
  return completion;
}

QCoro::Task<QVariant> Navigator::push(QWidget* screen) {
  Completion<QVariant> completion = pushRoute(screen);
  QVariant result = co_await completion;
  co_return result;
}

void Navigator::open(QWidget* screen) {
  pushRoute(screen);
}

void Navigator::replace(QWidget* screen, const QVariant& result) {
  if (routes_.isEmpty()) {
    pushRoute(screen);
    return;
  }
  // Taken off before the push, so that listeners of currentScreenChanged see the depth unchanged:
  // 3 goes to 2 and back to 3.
  const Route old = routes_.takeLast();
  pushRoute(screen);
  finish(old, result);
}

void Navigator::pushAndClear(QWidget* screen) {
  const QList<Route> old = std::exchange(routes_, {});
  pushRoute(screen);
  for (auto it = old.crbegin(); it != old.crend(); ++it) finish(*it, QVariant());
}

bool Navigator::pop(const QVariant& result) {
  if (!canPop()) return false;
  const Route top = routes_.takeLast();
  showTop();
  finish(top, result);
  return true;
}

void Navigator::finish(Route route, const QVariant& result) {
  // The pointer is null if the screen was deleted elsewhere; the route must still complete, or its
  // awaiting code would never resume.
  if (route.screen) {
    stack_->removeWidget(route.screen);
    route.screen->hide();
    // Deletion waits for the event loop, since the call may come from a button inside this very
    // screen.
    route.screen->deleteLater();
  }
  // The awaiting code resumes from the event loop, not from inside pop().
  route.completion.complete(result);
}

void Navigator::showTop() {
  QWidget* top = currentScreen();
  if (top) {
    stack_->setCurrentWidget(top);
    top->show();
    // A screen whose child already has the focus keeps it there.
    if (isVisible() && !top->isAncestorOf(QApplication::focusWidget())) top->setFocus();
  }
  Q_EMIT currentScreenChanged(top);
}

void closeCurrentScreen(const QWidget* context) {
  if (Navigator* navigator = Navigator::of(context)) navigator->pop();
}

}  // namespace torvane

#include "core/widgets/navigator.h"

#include <QApplication>
#include <QCoroSignal>
#include <QStackedLayout>
#include <QTimer>

#include "core/widgets/app_root.h"

namespace torvane {

// Carries one route's result to whoever awaits it.
class RouteCompletion : public QObject {
  Q_OBJECT

 Q_SIGNALS:
  void finished(const QVariant& result);
};

Navigator::Navigator(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this)) {
  setObjectName(QStringLiteral("Navigator"));
  stack_->setContentsMargins(0, 0, 0, 0);
}

Navigator::~Navigator() {
  // Awaiting coroutines stay suspended: their screens go with us.
  for (const Route& route : std::as_const(routes_)) delete route.completion;
}

Navigator* Navigator::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) return navigator;
  }
  AppRoot* root = AppRoot::instance();
  return root ? root->navigator() : nullptr;
}

QWidget* Navigator::currentScreen() const {
  return routes_.isEmpty() ? nullptr : routes_.constLast().screen.data();
}

QList<QWidget*> Navigator::screens() const {
  QList<QWidget*> list;
  for (const Route& route : routes_) list << route.screen.data();
  return list;
}

RouteCompletion* Navigator::pushRoute(QWidget* screen) {
  auto* completion = new RouteCompletion;
  routes_.append({screen, completion});
  stack_->addWidget(screen);
  showTop();
  return completion;
}

QCoro::Task<QVariant> Navigator::push(QWidget* screen) {
  RouteCompletion* completion = pushRoute(screen);
  const QVariant result = co_await qCoro(completion, &RouteCompletion::finished);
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
  if (route.screen) {
    stack_->removeWidget(route.screen);
    route.screen->hide();
    route.screen->deleteLater();
  }
  // The awaiting code resumes from the event loop, not from inside pop(). The awaiter receives the
  // signal through a queued call, so the completion is deleted one turn later: a deferred delete
  // flushed before that call (QTest::qWait does this) would drop the result.
  if (RouteCompletion* completion = route.completion) {
    QTimer::singleShot(0, completion, [completion, result] {
      Q_EMIT completion->finished(result);
      QTimer::singleShot(0, completion, [completion] { completion->deleteLater(); });
    });
  }
}

void Navigator::showTop() {
  QWidget* top = currentScreen();
  if (top) {
    stack_->setCurrentWidget(top);
    top->show();
    if (isVisible() && !top->isAncestorOf(QApplication::focusWidget())) top->setFocus();
  }
  Q_EMIT currentScreenChanged(top);
}

void closeCurrentScreen(const QWidget* context) {
  if (Navigator* navigator = Navigator::of(context)) navigator->pop();
}

}  // namespace torvane

#include "navigator.moc"

/*
 * Calls retranslate() on a locale change before passing the event on to QWidget.
 */
#include "core/widgets/screen.h"

#include <QEvent>

namespace torvane {

Screen::Screen(QWidget* parent) : QWidget(parent) {}

void Screen::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) retranslate();
  QWidget::changeEvent(event);
}

}  // namespace torvane

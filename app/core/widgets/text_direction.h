#pragma once

#include <QLabel>
#include <QString>

namespace torvane {

// Lays a label's text out in the text's own direction, so that on a right-to-left page a Latin
// value reads as written ("0 / 1" does not turn into "1 / 0", ".TS" into "TS."). Qt's text
// layout ignores the Unicode isolates, so the widget's own direction is what isolates it.
inline void followTextDirection(QWidget* widget, const QString& text) {
  widget->setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
}

// The start side of `page` as an absolute alignment, for a label whose own direction may differ.
inline Qt::Alignment pageStart(const QWidget* page) {
  return Qt::AlignAbsolute | (page->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

}  // namespace torvane

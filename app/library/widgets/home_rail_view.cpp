/*
 * Sets up a list view as a single row that scrolls by pixel, and adds keyboard activation by
 * emitting the same signal as a mouse click. The text splitter at the end is a free function that
 * card and tile painting share, so titles wrap and elide alike.
 */
#include "library/widgets/home_rail_view.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTextLayout>

namespace torvane {

HomeRailView::HomeRailView(QWidget* parent) : QListView(parent) {
  setFlow(QListView::LeftToRight);
  setWrapping(false);
  // The view measures one card and uses its size for all, so a change of card size needs a reset
  // of the view.
  setUniformItemSizes(true);
  setMovement(QListView::Static);
  setResizeMode(QListView::Adjust);
  setSelectionMode(QAbstractItemView::NoSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover);
  viewport()->setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
  setFocusPolicy(Qt::StrongFocus);
}

void HomeRailView::setCardHeight(int height) {
  setFixedHeight(height);
}

void HomeRailView::keyPressEvent(QKeyEvent* event) {
  // Enter or Space taps the focused card, as a click does.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
      currentIndex().isValid()) {
    Q_EMIT clicked(currentIndex());
    return;
  }
  QListView::keyPressEvent(event);
}

QStringList homeElidedLines(const QString& text, const QFont& font, double width, int maxLines) {
  QStringList lines;
  if (text.isEmpty() || width <= 0 || maxLines <= 0) return lines;
  QTextLayout layout(text, font);
  layout.beginLayout();
  // With two lines allowed, the first breaks at a normal wrap point and the second receives
  // everything after it, shortened with an ellipsis if text remains. The width must be set before
  // the line's length is read, since it decides where the line ends.
  while (lines.size() < maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    const int end = line.textStart() + line.textLength();
    if (lines.size() == maxLines - 1 && end < text.size()) {
      // The last line takes the rest of the text, elided.
      lines << QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

}  // namespace torvane

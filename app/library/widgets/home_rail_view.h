#pragma once

#include <QListView>

namespace torvane {

// The horizontal list inside a home rail: one row of uniform cards, no wrapping, hover tracked,
// scrolled by the rail (its own scroll bars stay hidden). A click on a card emits `clicked`.
class HomeRailView : public QListView {
  Q_OBJECT

 public:
  explicit HomeRailView(QWidget* parent = nullptr);

  // The height of the cards; the view is exactly that high.
  void setCardHeight(int height);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Splits `text` into at most `maxLines` lines of `width`, the last one elided when it runs over.
QStringList homeElidedLines(const QString& text, const QFont& font, double width, int maxLines);

}  // namespace torvane

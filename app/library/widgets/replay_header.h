#pragma once

#include <QColor>
#include <QWidget>

#include "core/translations.h"
#include "core/widgets/framed_line_edit.h"

class QLabel;
class QPushButton;

namespace torvane {

// The catch-up page's header: back button, the title, and the channel search at the end side.
class ReplayHeader : public QWidget {
  Q_OBJECT

 public:
  explicit ReplayHeader(QWidget* parent = nullptr);

  void setTexts(const Translations& texts);
  void setThemeColour(const QColor& colour);
  // The search field follows the window's width.
  void setWindowWidth(int width);

  QLineEdit* searchField() const { return search_; }
  QPushButton* backButton() const { return back_; }
  QLabel* title() const { return title_; }

 Q_SIGNALS:
  void backRequested();
  void searchChanged(const QString& text);

 private:
  void restyle();

  QPushButton* back_;
  QLabel* title_;
  FramedLineEdit* search_;
  QColor theme_ = QColor(205, 174, 80);
};

}  // namespace torvane

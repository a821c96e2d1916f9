#pragma once

#include <QAbstractButton>
#include <QPoint>
#include <QWidget>

class QLabel;

namespace torvane {

// The window's own title bar, 38 px high on #101010: a drag area with the title "Torvane"
// (press and move starts a window move, double-click maximises or unmaximises) and the close
// button. There are no minimise or maximise buttons.
class AppTitleBar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 38;

  explicit AppTitleBar(QWidget* parent = nullptr);

  QWidget* dragArea() const { return dragArea_; }
  QAbstractButton* closeButton() const { return closeButton_; }
  QLabel* titleLabel() const { return title_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* dragArea_;
  QLabel* title_;
  QAbstractButton* closeButton_;
};

// The close caption button in its dark variant (white cross; red on hover, darker when pressed).
class CaptionCloseButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit CaptionCloseButton(QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool hovered_ = false;
};

}  // namespace torvane

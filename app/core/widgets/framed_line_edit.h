#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <memory>

namespace torvane {

// A line edit whose style sheet's background and border (a rounded, translucent frame) are drawn
// once per size and state and copied from then on. Drawn by the style sheet on every keystroke,
// the frame's antialiased edges went through Qt's thread pool while the window waited.
class FramedLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit FramedLineEdit(QWidget* parent = nullptr);
  ~FramedLineEdit() override;

  // Takes the place of setStyleSheet: the field looks as `sheet` says. Its rules are for
  // `QLineEdit` and `QLineEdit:focus`.
  void setFramedStyleSheet(const QString& sheet);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QPixmap& frame();

  std::unique_ptr<QLineEdit> model_;  // never shown: carries `sheet` to draw the frame with
  QPixmap frame_;
  QStyle::State frameState_;
};

}  // namespace torvane

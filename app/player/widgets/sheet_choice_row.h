#pragma once

#include <QAbstractButton>
#include <QPixmap>

namespace torvane {

// One tappable row of the aspect and speed sheets: a leading pictogram, the text in white, and
// an optional trailing pictogram (the check mark of the current choice).
class SheetChoiceRow : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kHeight = 52;

  SheetChoiceRow(QPixmap leading, QString text, QPixmap trailing = {}, QWidget* parent = nullptr);

  bool isMarked() const { return !trailing_.isNull(); }
  QSize sizeHint() const override { return {240, kHeight}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPixmap leading_, trailing_;
  bool hovered_ = false;
};

}  // namespace torvane

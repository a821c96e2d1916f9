#pragma once

#include <QAbstractButton>
#include <QColor>

namespace torvane {

// One filter choice of the search header: filled with the accent colour and a dark label when
// selected, a faint white fill and border with a white label otherwise.
class SearchFilterChip : public QAbstractButton {
  Q_OBJECT

 public:
  SearchFilterChip(const QString& label, const QColor& accent, QWidget* parent = nullptr);

  void setSelectedChip(bool selected);
  bool isSelectedChip() const { return selected_; }
  void setAccent(const QColor& accent);
  // Chip height; the label is 0.31 of it and the side space 0.36.
  void setChipHeight(int height);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont labelFont() const;

  QColor accent_;
  bool selected_ = false;
  int height_ = 36;
};

}  // namespace torvane

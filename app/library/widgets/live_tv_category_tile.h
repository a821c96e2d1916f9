#pragma once

#include <QAbstractButton>
#include <QColor>

namespace torvane {

// One fixed entry of the live TV category pane (all channels, favourite): a tile that runs its
// click and shows whether it is selected.
class LiveTvCategoryTile : public QAbstractButton {
  Q_OBJECT

 public:
  // `glyph`: a LiveTvGlyph value, or -1 for the live-TV icon.
  explicit LiveTvCategoryTile(int glyph, QWidget* parent = nullptr);

  void setSelected(bool selected);
  bool isSelected() const { return selected_; }
  void setThemeColour(const QColor& colour);
  QSize sizeHint() const override { return {200, 52}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int glyph_;
  bool selected_ = false;
  QColor theme_ = QColor(205, 174, 80);
};

}  // namespace torvane

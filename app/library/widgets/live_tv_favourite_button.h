#pragma once

#include <QAbstractButton>
#include <QColor>

namespace torvane {

// The preview pane's 46 × 46 favourite button: filled in the theme colour with a black heart when
// the channel is a favourite, else a faint circle with an outlined heart.
class LiveTvFavouriteButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit LiveTvFavouriteButton(QWidget* parent = nullptr);

  void setFavourite(bool favourite);
  bool isFavourite() const { return favourite_; }
  void setThemeColour(const QColor& colour);
  QSize sizeHint() const override { return {46, 46}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool favourite_ = false;
  QColor theme_ = QColor(205, 174, 80);
};

}  // namespace torvane

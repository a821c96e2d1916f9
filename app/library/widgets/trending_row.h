#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

#include "titles/trending_catalogue.h"

class QLabel;

namespace torvane {

class ArtworkImageCache;
class HomeCardImages;
class HomeRailView;
class ScrollRail;
class TrendingRowModel;

// A rail of wide ranked cards for the trending movies or series. Cards are
// clamp(window width − 64, 260, 360 × scale) wide and 9/16 of that high, 16 apart; the row
// leaves 28 below it. A tap calls `onTap` with the card's entry.
class TrendingRow : public QWidget {
  Q_OBJECT

 public:
  // `images` outlives the row.
  TrendingRow(ArtworkImageCache& images, std::function<void(const TrendingEntry&)> onTap,
              QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setEntries(QList<TrendingEntry> entries);
  void setAccentColor(const QColor& color);
  // The window's width and the layout scale the card size follows.
  void setWindowWidth(double windowWidth, double scale);

  double cardWidth() const;
  double cardHeight() const { return cardWidth() * 9.0 / 16.0; }
  double scale() const { return scale_; }
  QColor accentColor() const { return accent_; }
  TrendingRowModel* model() const { return model_; }
  HomeRailView* view() const { return view_; }
  ScrollRail* rail() const { return rail_; }
  QLabel* titleLabel() const { return title_; }
  HomeCardImages* images() const { return images_; }
  void tap(int row);

 private:
  void relayout();

  std::function<void(const TrendingEntry&)> onTap_;
  double windowWidth_ = 1440;
  double scale_ = 1.0;
  QColor accent_{0x6D, 0x0B, 0x07};
  HomeCardImages* images_;
  TrendingRowModel* model_;
  HomeRailView* view_;
  ScrollRail* rail_;
  QLabel* title_;
};

}  // namespace torvane

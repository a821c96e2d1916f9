#pragma once

#include <QColor>
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include "library/widgets/home_row_item.h"

class QLabel;
class QPushButton;

namespace torvane {

class ArtworkImageCache;
class HighlightPanel;
class HomeCardImages;
class HomeRailView;
class HomeRowArtwork;
class HomeRowModel;
class ScrollRail;

// A home section: a titled horizontal rail of cards with an optional "All" button. Live cards
// are 180 × 100 artwork, title cards 154 × 222, each times the layout scale; the rail is the
// artwork height + 68 high, the cards 16 apart, and the section leaves 28 below it.
class HomeRowSection : public QWidget {
  Q_OBJECT

 public:
  using LookupStarter = std::function<void(std::shared_ptr<HomeRowArtwork>)>;

  // `images` outlives the section; `languageTag` gives the locale's tag for the card lookups.
  HomeRowSection(bool liveCards, ArtworkImageCache& images, std::function<QString()> languageTag,
                 LookupStarter startLookup, QWidget* parent = nullptr);

  void setTitle(const QString& title);
  // Shows the "All" button (labelled `label`) when `onSeeAll` is given.
  void setSeeAll(const QString& label, std::function<void()> onSeeAll);
  void setAccentColor(const QColor& color);
  void setScale(double scale);
  void setItems(QList<HomeRowItem> items);

  bool liveCards() const { return liveCards_; }
  double cardWidth() const;
  double artworkHeight() const;
  double railHeight() const { return artworkHeight() + 68; }
  QColor accentColor() const { return accent_; }
  HomeRowModel* model() const { return model_; }
  HomeRailView* view() const { return view_; }
  ScrollRail* rail() const { return rail_; }
  QLabel* titleLabel() const { return title_; }
  QPushButton* seeAllButton() const { return seeAll_; }
  HomeCardImages* images() const { return images_; }
  // Taps the card at `row` as a click does.
  void tap(int row);

 private:
  void relayout();

  bool liveCards_;
  double scale_ = 1.0;
  QColor accent_{0x6D, 0x0B, 0x07};
  std::function<void()> onSeeAll_;
  HomeCardImages* images_;
  HomeRowModel* model_;
  HomeRailView* view_;
  ScrollRail* rail_;
  QLabel* title_;
  HighlightPanel* seeAllPanel_;
  QPushButton* seeAll_;
};

}  // namespace torvane

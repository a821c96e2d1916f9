#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <functional>

#include "library/widgets/search_result_card.h"

class QLabel;

namespace torvane {

class ArtworkImageCache;

// How a group lays out its cards.
struct SearchGridSizes {
  double groupTitleSize = 18;
  double maxCardWidth = 155;
  double aspectRatio = 0.62;  // width / height
  QMargins insets;            // of the grid inside the panel
  int spacing = 14;
};

// One kind's results: a rounded panel with the title and the number of cards, over a grid of all
// its cards that does not scroll by itself (the page's list scrolls). The cards are kept and
// given the next results, so a new query makes no widgets once enough cards exist.
class SearchResultGroup : public QWidget {
  Q_OBJECT

 public:
  struct Entry {
    SearchResultCardData data;
    std::function<void()> onTap;
  };

  SearchResultGroup(const SearchGridSizes& sizes, ArtworkImageCache* images, QWidget* parent = nullptr);

  void setSizes(const SearchGridSizes& sizes);
  // Shows these results under this title.
  void setContent(const QString& title, QList<Entry> entries, const QColor& accent);

  QString title() const;
  QString countText() const;
  const QList<SearchResultCard*>& cards() const { return cards_; }
  int columnsFor(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyTitleStyle();
  void placeChildren();
  int headerHeight() const;
  QSizeF cardSize(int width) const;

  SearchGridSizes sizes_;
  QLabel* title_;
  QLabel* count_;
  ArtworkImageCache* images_;
  QList<SearchResultCard*> cards_;  // the shown ones: the first of pool_
  QList<SearchResultCard*> pool_;
};

}  // namespace torvane

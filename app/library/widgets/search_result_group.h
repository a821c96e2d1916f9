#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

class QLabel;

namespace torvane {

class SearchResultCard;

// How a group lays out its cards.
struct SearchGridSizes {
  double groupTitleSize = 18;
  double maxCardWidth = 155;
  double aspectRatio = 0.62;  // width / height
  QMargins insets;            // of the grid inside the panel
  int spacing = 14;
};

// One kind's results: a rounded panel with the title and the number of cards, over a grid of all
// its cards that does not scroll by itself (the page's list scrolls).
class SearchResultGroup : public QWidget {
  Q_OBJECT

 public:
  SearchResultGroup(const QString& title, QList<SearchResultCard*> cards, const SearchGridSizes& sizes,
                    QWidget* parent = nullptr);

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
  int headerHeight() const;
  QSizeF cardSize(int width) const;

  SearchGridSizes sizes_;
  QLabel* title_;
  QLabel* count_;
  QList<SearchResultCard*> cards_;
};

}  // namespace torvane

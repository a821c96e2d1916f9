#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPixmap>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

#include "core/widgets/themed_background.h"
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
// its cards that does not scroll by itself (the page's list scrolls). The cards are painted, not
// widgets: a new query only hands over the entries, and a picture is asked for when its card is
// first painted. A click on a card, or Enter or Space on the focused card, opens it; Tab and the
// arrow keys move the focus from card to card.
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
  const QList<Entry>& cards() const { return entries_; }
  // Where card `index` is drawn, in this widget.
  QRect cardRect(int index) const;
  int cardAt(const QPoint& pos) const;
  // The card that has the keyboard focus while the group has it (-1: none).
  int focusedCard() const { return hasFocus() ? current_ : -1; }
  bool showsPicture(int index) const;
  void activate(int index);
  int columnsFor(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void applyTitleStyle();
  void placeTitle();
  void setCurrent(int index);
  void setHovered(int index);
  void updateCard(int index);
  QImage imageFor(const QString& url);
  void requestPending();
  int headerHeight() const;
  QSizeF cardSize(int width) const;

  SearchGridSizes sizes_;
  QLabel* title_;
  QLabel* count_;
  ArtworkImageCache* images_;
  QColor accent_{205, 174, 80};
  QList<Entry> entries_;
  SearchResultCardPainter painter_;
  QHash<QString, QImage> pictures_;  // arrived pictures of the cards shown
  QSet<QString> requested_;          // asked for (arrived, failed or on the way)
  QStringList pending_;              // asked for in a paint, requested after it
  TiledPanel panel_;             // the rounded panel
  int current_ = 0;
  int hovered_ = -1;
  int pressed_ = -1;
};

}  // namespace torvane

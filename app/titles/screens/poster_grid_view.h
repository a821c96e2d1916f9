#pragma once

#include <QCache>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QListView>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStaticText>
#include <QStyledItemDelegate>

#include "core/widgets/icons.h"

namespace torvane {

class ArtworkImageCache;

// Paints the poster cards: the image (through the artwork cache, requested only for the cards
// painted, i.e. in view), a dark gradient, the heart, the watched pill, the name and the rating.
class PosterCardDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  PosterCardDelegate(ArtworkImageCache* images, Icon placeholderIcon, QObject* parent = nullptr);

  void setAccent(const QColor& accent) { accent_ = accent; }
  void setCardSize(const QSize& size) { cardSize_ = size; }
  void setWatchedText(const QString& text) { watchedText_ = text; }
  QSize cardSize() const { return cardSize_; }

  // The rating line's text: the rating as stored, "--" when empty.
  static QString ratingText(const QString& rating);
  // Where a card's heart is, for a card drawn at `card`.
  static QRect heartRect(const QRect& card);
  QRect cardRect(const QRect& cell) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // Image requests made so far (each address once while it loads).
  int imageRequests() const { return requests_; }

 private:
  QImage imageFor(const QString& url, const QModelIndex& index, const QWidget* view) const;
  void requestPending(QWidget* view) const;
  QPixmap chrome(const QSize& size, bool placeholder) const;
  QPixmap heartPixmap(bool favourite) const;
  std::pair<QString, QString> nameLines(const QString& name, const QFont& font, int width) const;
  // Laid-out text kept between paints (shaping each text on every paint costs most of a page).
  const QStaticText& staticText(const QString& text) const;

  ArtworkImageCache* images_;
  Icon placeholderIcon_;
  QColor accent_{205, 174, 80};
  QSize cardSize_{155, 228};
  QString watchedText_;
  mutable QSet<QString> loading_;
  mutable QSet<QString> failed_;
  struct PendingLoad {
    QString url;
    QPersistentModelIndex at;
  };
  mutable QList<PendingLoad> pending_;  // asked for in a paint, requested after it

  mutable int requests_ = 0;
  // Drawn once per card size and colour (see chrome()).
  mutable QPixmap chrome_[2];
  mutable QSize chromeSize_;
  mutable QColor chromeAccent_;
  mutable QPixmap heart_[2];
  mutable QColor heartAccent_;
  // Bounded, least recently used out first: clearing thousands of laid-out texts at once held a
  // scrolled page for milliseconds.
  mutable QCache<QString, std::pair<QString, QString>> lines_{4000};  // a name's two lines, by name and width
  mutable QCache<QString, QStaticText> texts_{4000};
};

// The grid: a list view in icon mode with uniform cells; a click on a card's heart toggles the
// favourite, a click elsewhere on the card (or Enter) opens it.
class PosterGridView : public QListView {
  Q_OBJECT

 public:
  explicit PosterGridView(PosterCardDelegate* delegate, QWidget* parent = nullptr);

  // How the cells follow the view's width: the column count comes from the inner width (the width
  // less both side insets) and the maximum card width; the cards then share the width the view
  // lays out in, so the columns reach the right inset.
  struct LayoutRule {
    double maxCardWidth = 0;
    double aspectRatio = 0.62;  // card width to height
    int sideInset = 0;
    int topInset = 0;
    int bottomInset = 0;
  };

  PosterCardDelegate* cardDelegate() const { return delegate_; }
  void setLayoutRule(const LayoutRule& rule);
  int columnCount() const;
  // What lies under the whole view (the page background and the pane), drawn once per size and
  // theme: the viewport and the scroll bar paint it instead of having every ancestor repaint
  // under each scroll. Used while its size is the view's.
  void setBackdrop(const QPixmap& backdrop);

 Q_SIGNALS:
  void cardOpened(int row);
  void heartTapped(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateCells();
  bool backdropFits() const;
  void updateOpacity();
  void paintBackdrop(QWidget* widget, const QRegion& region) const;

  PosterCardDelegate* delegate_;
  LayoutRule rule_;
  int columns_ = 1;
  QPersistentModelIndex pressed_;
  QPixmap backdrop_;
};

}  // namespace torvane

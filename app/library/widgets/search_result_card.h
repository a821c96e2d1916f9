#pragma once

#include <QCache>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/widgets/icons.h"

class QPainter;

namespace torvane {

// What one result card shows.
struct SearchResultCardData {
  QString imageUrl;
  QString title;
  QString subtitle;
  QString kindLabel;
  QString watchedLabel;
  Icon fallbackIcon = Icon::liveTv;
  bool favourite = false;
  bool watched = false;
};

// Paints poster cards of search results: the picture (or the kind's placeholder) with the kind
// badge, the favourite heart and the watched pill over it, and the title (two lines at most) and
// subtitle below. Everything cards share is drawn once per size and colour and kept; a picture
// is kept scaled to the card, so a paint only composes pixmaps and draws laid-out lines.
class SearchResultCardPainter {
 public:
  static constexpr int kTextAreaHeight = 74;

  struct State {
    bool hovered = false;
    bool focused = false;
  };

  void setAccent(const QColor& accent);
  void setFont(const QFont& font);
  // `card` is the card's cell; `image` is null until the picture has arrived.
  void paint(QPainter& p, const QRect& card, const SearchResultCardData& data, const QImage& image,
             State state);

 private:
  struct TextLines {
    QStringList title;
    QString subtitle;
  };

  void resetFor(const QSize& size);
  const QPixmap& base(bool lit);
  const QPixmap& border(bool focused);
  const QPixmap& placeholder(Icon icon);
  QPixmap picture(const QString& url, const QImage& image);
  const QPixmap& badge(const QString& label);
  const QPixmap& watchedPill(const QString& label);
  const QPixmap& heart();
  const TextLines& lines(const SearchResultCardData& data);
  QPixmap blank(const QSize& size) const;
  // A picture every painter shares for this size and colour (kept in QPixmapCache): the search
  // groups' cards are alike, and the first key after opening need draw them once only.
  QPixmap shared(const QString& part, const std::function<void(QPainter&)>& draw) const;

  QColor accent_{205, 174, 80};
  QFont font_;
  QSize size_;
  QPixmap base_[2];
  QPixmap border_[2];
  QPixmap heart_;
  QHash<int, QPixmap> placeholders_;
  QHash<QString, QPixmap> badges_;
  QHash<QString, QPixmap> pills_;
  QCache<QString, QPixmap> pictures_{64};
  QHash<QString, TextLines> lines_;  // by title and subtitle, for the current width
};

}  // namespace torvane

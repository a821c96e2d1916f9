#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QString>
#include <functional>

#include "core/widgets/icons.h"

namespace torvane {

class ArtworkImageCache;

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

// A poster card of a search result: the picture (or the kind's placeholder) with the kind badge,
// the favourite heart and the watched pill over it, and the title and subtitle below. The whole
// card is the tap target.
class SearchResultCard : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kTextAreaHeight = 74;

  SearchResultCard(SearchResultCardData data, const QColor& accent, ArtworkImageCache* images,
                   std::function<void()> onTap, QWidget* parent = nullptr);

  // Shows another result in this card (a search reuses its cards); the picture follows the URL.
  void setContent(SearchResultCardData data, const QColor& accent, std::function<void()> onTap);

  const SearchResultCardData& data() const { return data_; }
  bool showsPicture() const { return !image_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintPicture(QPainter& p, const QRectF& area) const;
  void paintOverlays(QPainter& p, const QRectF& area) const;

  void loadImage();

  SearchResultCardData data_;
  QColor accent_;
  ArtworkImageCache* images_;
  std::function<void()> onTap_;
  QImage image_;
};

}  // namespace torvane

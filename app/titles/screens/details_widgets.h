#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/widgets/icons.h"

namespace torvane {

class ArtworkImageCache;

// A network image through the artwork cache, cropped to fill (or fitted), with rounded corners;
// while it loads, when it fails or without an address: the placeholder painter's picture.
class NetworkImage : public QWidget {
  Q_OBJECT

 public:
  using Placeholder = std::function<void(QPainter& p, const QRect& rect)>;

  NetworkImage(ArtworkImageCache* images, Placeholder placeholder = {}, QWidget* parent = nullptr);

  void setUrl(const QString& url);
  QString url() const { return url_; }
  bool hasImage() const { return !image_.isNull(); }
  bool failed() const { return failed_; }
  bool isLoading() const { return !url_.trimmed().isEmpty() && image_.isNull() && !failed_; }
  // What shows while an address loads and after it failed, in place of the placeholder (an
  // empty painter shows nothing).
  void setLoadingPlaceholder(Placeholder painter) { loading_ = std::move(painter); }
  void setFailurePlaceholder(Placeholder painter) { failure_ = std::move(painter); }
  // Rounds the image's corners. A placeholder is painted unclipped, without smooth pixmap
  // scaling, and keeps within them itself: so a picture it copies is one plain blend, where under
  // a rounded clip (or with that hint) the raster engine blends in pixel spans, spread over Qt's
  // thread pool while the UI thread waits.
  void setRadius(double radius) { radius_ = radius; }
  void setFit(bool contain) { contain_ = contain; }
  void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }
  void setOpacity(double opacity) { opacity_ = opacity; }
  // Scales the image about the centre and shifts it (the gallery's zoom and pan).
  void setZoom(double zoom, QPointF offset) {
    zoom_ = zoom;
    offset_ = offset;
    update();
  }

 Q_SIGNALS:
  void loaded(bool ok);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ArtworkImageCache* images_;
  Placeholder placeholder_;
  std::optional<Placeholder> loading_;
  std::optional<Placeholder> failure_;
  QString url_;
  QImage image_;
  bool failed_ = false;
  double radius_ = 0;
  bool contain_ = false;
  Qt::Alignment alignment_ = Qt::AlignCenter;
  double opacity_ = 1;
  double zoom_ = 1;
  QPointF offset_;
  int generation_ = 0;
};

// Holds one child made by a builder and makes it again only when its key changes: a refresh that
// changes nothing the child shows keeps it, with its scroll positions and focus.
class KeyedSlot : public QWidget {
  Q_OBJECT

 public:
  explicit KeyedSlot(QWidget* parent = nullptr);
  // Replaces the child by `build()` (none: empty) when `key` differs from the last one; true then.
  bool setContent(const QString& key, const std::function<QWidget*()>& build);
  QWidget* content() const { return content_; }

 private:
  std::optional<QString> key_;
  QWidget* content_ = nullptr;
};

// A key of the values a part shows, for KeyedSlot.
QString slotKey(const QStringList& values);

// A metadata image's states: nothing while it loads, an outlined image icon (white 30 %) when it
// fails; the placeholder stays for an image without an address.
void useMetadataImageStates(NetworkImage* image, int iconExtent = 30);

// Draws `image` into `target` cropped to fill.
void drawImageCover(QPainter& p, const QRect& target, const QImage& image);

// A pill of the given height in the accent colour: an icon and a bold black label.
class PillButton : public QAbstractButton {
  Q_OBJECT

 public:
  PillButton(QWidget* parent = nullptr);
  void setAccent(const QColor& accent);
  void setPillHeight(int height, double paddingFactor);
  QSize sizeHint() const override;
  // The label as the button draws it at its width (elided only when it does not fit).
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont labelFont() const;

  QColor accent_{205, 174, 80};
  int height_ = 48;
  double padding_ = 0.52;
};

// The details pages' favourite button: outlined heart and "Add Favourite", or, as a favourite,
// the accent fill with a filled heart and "Favourite".
class DetailsFavouriteButton : public QAbstractButton {
  Q_OBJECT

 public:
  DetailsFavouriteButton(QWidget* parent = nullptr);
  void setState(bool favourite, const QString& label, const QColor& accent, int height);
  bool isFavourite() const { return favourite_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool favourite_ = false;
  QColor accent_{205, 174, 80};
  int height_ = 48;
};

}  // namespace torvane

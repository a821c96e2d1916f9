#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "library/widgets/home_card_images.h"
#include "library/widgets/home_row_item.h"
#include "titles/metadata_view.h"

class QPainter;
class QRectF;

namespace torvane {

class MetadataClient;

// The image area of a home card and its state: the metadata record found for the card's title
// (which may give a poster and a rating) and the key of the last lookup. Made when the card is
// first built (painted) and kept while the card stays in its section; the metadata lookup runs
// then and whenever the card is given a new configuration.
class HomeRowArtwork : public MetadataCardView {
 public:
  HomeRowArtwork(HomeRowItem item, double width, std::function<QString()> languageTag,
                 std::function<void()> redraw);

  // A new configuration from the parent's rebuild (the lookup skips an unchanged key).
  void configure(HomeRowItem item, double width);
  void unmount() { mounted_ = false; }

  const HomeRowItem& item() const { return item_; }
  double width() const { return width_; }
  const std::optional<MetadataDetails>& metadata() const { return metadata_; }

  // What the artwork shows now.
  struct Look {
    enum class Kind { image, icon, nothing };
    Kind kind = Kind::icon;
    QString url;           // the image shown (kind image)
    bool contain = false;  // fitted inside (live cards) instead of covering
    bool liveIcon = false;
    QString badge;  // "★ 7.5", empty without a rating
  };
  Look look(HomeCardImages& images, double devicePixelRatio) const;
  // Paints the look into `area` (already clipped by the caller).
  void paint(QPainter& painter, const QRectF& area, HomeCardImages& images, double devicePixelRatio) const;

  // MetadataCardView
  bool isMounted() const override { return mounted_; }
  QString languageTag() const override { return languageTag_(); }
  MetadataType cardType() const override { return item_.type; }
  QString cardTitle() const override { return item_.title; }
  bool isLive() const override { return item_.isLive; }
  void setRecord(std::optional<MetadataDetails> record, bool redraw) override;

 private:
  HomeRowItem item_;
  double width_;
  std::function<QString()> languageTag_;
  std::function<void()> redraw_;
  std::optional<MetadataDetails> metadata_;
  bool mounted_ = true;
};

// "★ " and the rating with one decimal; empty for none or a rating not above 0.
QString homeRatingBadge(std::optional<double> rating);

// Draws `image` into `area`, covering it (cropped) or contained in it.
void drawFittedImage(QPainter& painter, const QRectF& area, const QImage& image, bool contain);

}  // namespace torvane

/*
 * Shows ranked entries as a horizontal rail of cards whose size follows the window. The model
 * holds the entries, the view lays them out, and the delegate paints each card, reading size,
 * scale, accent and pictures back from the row at every paint. A picture still loading leaves its
 * card plain until the image source signals, which repaints the viewport. A change of window width
 * or scale refits the title and rail height before the view is reset.
 */
#include "library/widgets/trending_row.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/widgets/icons.h"
#include "core/widgets/scroll_rail.h"
#include "library/widgets/home_card_images.h"
#include "library/widgets/home_rail_view.h"
#include "library/widgets/home_row_artwork.h"
#include "library/widgets/trending_row_model.h"

namespace torvane {

namespace {

constexpr int kCardGap = 16;

// Paints a trending card: the backdrop (else poster, else a movie icon) with a darkening
// gradient, the title and rating at the start edge and the rank at the end edge.
class TrendingCardDelegate : public QStyledItemDelegate {
 public:
  explicit TrendingCardDelegate(TrendingRow* row) : QStyledItemDelegate(row), row_(row) {}

  // The gap is part of the item's width, so paint() must draw the card narrower than its item.
  // With a 1440 window and scale 1 a card is 360 by 202.5, and the item 376 by 203.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return {int(std::ceil(row_->cardWidth())) + kCardGap, int(std::ceil(row_->cardHeight()))};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QList<TrendingEntry>& entries = row_->model()->entries();
    if (index.row() >= entries.size()) return;
    const MetadataItem& item = entries.at(index.row()).item;
    const double width = row_->cardWidth();
    const double height = row_->cardHeight();
    const double scale = row_->scale();
    const bool rtl = option.direction == Qt::RightToLeft;
    // QRect::right() is left + width - 1, hence the + 1. Right to left, the card sits at the
    // item's right side and the gap falls on its left: an item 376 wide starting at 0 puts a 360
    // card at 16.
    const QRectF card(rtl ? option.rect.right() + 1 - width : option.rect.left(), option.rect.top(), width,
                      height);
    const double dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset lets the 1-pixel outline drawn at the end cover whole pixels instead of
    // smearing over two.
    panel.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter->fillPath(panel, QColor(255, 255, 255, 20));
    // The clip gives the picture and the gradient the panel's rounded corners.
    painter->setClipPath(panel);

    // An empty backdrop address counts as none.
    const QString backdrop = item.backdropUrl.value_or(QString());
    const QString image = !backdrop.isEmpty() ? backdrop : item.posterUrl.value_or(QString());
    bool drawn = false;
    if (!image.isEmpty()) {
      // The width asked for is in device pixels: a 360 card on a screen with ratio 2 asks for 720.
      const HomeCardImages::Result loaded = row_->images()->image(image, int(std::lround(width * dpr)));
      if (loaded.status == HomeCardImages::Status::ready) {
        drawFittedImage(*painter, card, loaded.image, false);
        drawn = true;
      } else if (loaded.status == HomeCardImages::Status::loading) {
        // Counting a loading picture as drawn keeps the movie icon from flashing up first; the
        // icon is left for entries without an address and for pictures that are neither ready nor
        // loading.
        drawn = true;  // nothing until it arrives
      }
    }
    if (!drawn) {
      const QPixmap icon = iconPixmap(Icon::movie, 48, QColor(255, 255, 255, 61), dpr);
      // The pixmap's size is in device pixels, so it is divided by its ratio before centring in
      // logical coordinates.
      const QSizeF logical = QSizeF(icon.size()) / icon.devicePixelRatio();
      painter->drawPixmap(
          QPointF(card.center().x() - logical.width() / 2, card.center().y() - logical.height() / 2), icon);
    }

    QLinearGradient shade(card.topLeft(), card.bottomLeft());
    shade.setColorAt(0, Qt::transparent);
    shade.setColorAt(0.35, Qt::transparent);
    shade.setColorAt(1, QColor(0, 0, 0, 242));
    painter->fillRect(card, shade);

    // Rank at the end edge, 16 in from it and from the bottom.
    QFont rankFont = painter->font();
    rankFont.setPixelSize(qRound(26 * scale));
    rankFont.setWeight(QFont::Black);
    const QString rank = index.data(TrendingRowModel::RankRole).toString();
    const QFontMetricsF rankMetrics(rankFont);
    const double rankWidth = rankMetrics.horizontalAdvance(rank);
    // The box is exactly as wide as the rank's text, so "#10" grows inward from the fixed 16
    // margin.
    const QRectF rankBox(rtl ? card.left() + 16 : card.right() - 16 - rankWidth,
                         card.bottom() - 16 - rankMetrics.height(), rankWidth, rankMetrics.height());
    painter->setFont(rankFont);
    painter->setPen(Qt::white);
    painter->drawText(rankBox, Qt::AlignCenter, rank);

    // Title block: 18 from the start edge, 64 from the end edge, 16 from the bottom.
    QFont titleFont = painter->font();
    titleFont.setPixelSize(qRound(18 * scale));
    titleFont.setBold(true);
    QFont ratingFont = painter->font();
    ratingFont.setPixelSize(14);
    // At a card width of 360 this leaves 278 for the text; the 64 on the far side is room for the
    // rank.
    const double blockWidth = width - 18 - 64;
    const QStringList lines = homeElidedLines(item.title, titleFont, blockWidth, 2);
    const QString rating = homeRatingBadge(item.rating);
    const double titleLine = QFontMetricsF(titleFont).height();
    const double ratingLine = rating.isEmpty() ? 0 : 7 + QFontMetricsF(ratingFont).height();
    // The block is measured from the bottom up, so one title line starts lower than two, and
    // without a rating the title itself ends 16 above the card's bottom.
    double y = card.bottom() - 16 - ratingLine - titleLine * lines.size();
    const double x = rtl ? card.right() - 18 - blockWidth : card.left() + 18;
    // AlignAbsolute stops Qt from mirroring left and right again in a right-to-left layout, as rtl
    // is already applied here.
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    painter->setFont(titleFont);
    for (const QString& line : lines) {
      painter->drawText(QRectF(x, y, blockWidth, titleLine), align, line);
      y += titleLine;
    }
    if (!rating.isEmpty()) {
      painter->setFont(ratingFont);
      painter->drawText(QRectF(x, y + 7, blockWidth, ratingLine - 7), align, rating);
    }

    // Half of the outline's width lies outside the panel path, so the clip has to be off before it
    // is drawn.
    painter->setClipping(false);
    QColor ink = row_->accentColor();
    // Focus is tested first, so a card both focused and hovered gets only the stronger tint.
    if (option.state & QStyle::State_HasFocus) {
      ink.setAlphaF(0.32);
      painter->fillPath(panel, ink);
    } else if (option.state & QStyle::State_MouseOver) {
      ink.setAlphaF(0.18);
      painter->fillPath(panel, ink);
    }
    painter->setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter->drawPath(panel);
    painter->restore();
  }

 private:
  TrendingRow* row_;
};

}  // namespace

TrendingRow::TrendingRow(ArtworkImageCache& images, std::function<void(const TrendingEntry&)> onTap,
                         QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
  images_ = new HomeCardImages(images, this);
  model_ = new TrendingRowModel(this);
  view_ = new HomeRailView;
  view_->setModel(model_);
  view_->setItemDelegate(new TrendingCardDelegate(this));
  // The repaint runs paint() again, which asks for the picture anew and can now find it ready.
  connect(images_, &HomeCardImages::imageReady, view_->viewport(), qOverload<>(&QWidget::update));
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { tap(index.row()); });
  title_ = new QLabel;
  title_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  rail_ = new ScrollRail(view_, title_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 28);
  layout->setSpacing(0);
  layout->addWidget(rail_);
  // Comes last because it needs both the title label and the view.
  relayout();
}

double TrendingRow::cardWidth() const {
  // The inner max keeps the upper bound from falling below 260, which std::clamp requires: scale
  // 0.7 gives 252, so 260 is used. At scale 1, a 400 window gives 336 and a 1440 window gives 360.
  return std::clamp(windowWidth_ - 64, 260.0, std::max(260.0, 360.0 * scale_));
}

void TrendingRow::setTitle(const QString& title) {
  title_->setText(title);
}

void TrendingRow::setEntries(QList<TrendingEntry> entries) {
  model_->setEntries(std::move(entries));
}

void TrendingRow::setAccentColor(const QColor& color) {
  if (accent_ == color) return;
  accent_ = color;
  view_->viewport()->update();
}

void TrendingRow::setWindowWidth(double windowWidth, double scale) {
  // Unchanged values return here and spare the view a reset.
  if (qFuzzyCompare(windowWidth_, windowWidth) && qFuzzyCompare(scale_, scale)) return;
  windowWidth_ = windowWidth;
  scale_ = scale;
  relayout();
  view_->reset();  // the cached uniform card size
}

void TrendingRow::tap(int row) {
  if (row < 0 || row >= model_->entries().size()) return;
  // A copy, because the callback may lead to setEntries(), which would leave a reference into the
  // old list dangling.
  const TrendingEntry entry = model_->entries().at(row);
  if (onTap_) onTap_(entry);
}

void TrendingRow::relayout() {
  QFont font = title_->font();
  font.setPixelSize(qRound(21 * scale_));
  font.setBold(true);
  title_->setFont(font);
  // Rounded up as in the delegate's sizeHint(), so the rail is as high as its items.
  view_->setCardHeight(int(std::ceil(cardHeight())));
}

}  // namespace torvane

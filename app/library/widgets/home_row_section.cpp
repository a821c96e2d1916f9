/*
 * Puts together one home section: a title, an optional button and a rail of cards painted by a
 * delegate. Items go to the model, and the delegate pulls artwork, sizes and colours from the
 * section during painting. Arriving images and records merely repaint the viewport, while a change
 * of scale lays everything out again.
 */
#include "library/widgets/home_row_section.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

#include "core/widgets/highlight_panel.h"
#include "core/widgets/scroll_rail.h"
#include "library/widgets/home_card_images.h"
#include "library/widgets/home_rail_view.h"
#include "library/widgets/home_row_model.h"

namespace torvane {

namespace {

constexpr int kCardGap = 16;
constexpr int kTitleArea = 68;

// Paints a card: the rounded panel, the artwork on top (built here, which starts its lookup) and
// the title under it, with the accent's ink on hover and focus.
class HomeRowDelegate : public QStyledItemDelegate {
 public:
  explicit HomeRowDelegate(HomeRowSection* section) : QStyledItemDelegate(section), section_(section) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    // The gap is part of the cell. At scale 1.1 a card of 169.4 rounds up to 170, and the cell is
    // 186 wide.
    return {int(std::ceil(section_->cardWidth())) + kCardGap, int(std::ceil(section_->railHeight()))};
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const std::shared_ptr<HomeRowArtwork> artwork = section_->model()->artworkAt(index.row());
    if (!artwork) return;
    const double width = section_->cardWidth();
    const double artworkHeight = section_->artworkHeight();
    const bool rtl = option.direction == Qt::RightToLeft;
    // The card sits at the reading start of its cell with the gap after it. For right-to-left, a
    // cell from 0 with width 170 has right() = 169, so a card of 154 starts at 16.
    const QRectF card(rtl ? option.rect.right() + 1 - width : option.rect.left(), option.rect.top(), width,
                      section_->railHeight());
    const double dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    panel.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter->fillPath(panel, QColor(255, 255, 255, 20));
    // Cuts the artwork to the panel's rounded corners.
    painter->setClipPath(panel);
    artwork->paint(*painter, QRectF(card.topLeft(), QSizeF(width, artworkHeight)), *section_->images(), dpr);
    // Clipping ends before the border is drawn, because its line is centred on the panel's edge
    // and the outer half would be lost.
    painter->setClipping(false);

    QFont font = painter->font();
    font.setPixelSize(14);
    font.setWeight(QFont::Black);
    const QRectF titleArea(card.left() + 10, card.top() + artworkHeight + 10, width - 20, kTitleArea - 20);
    const QStringList lines = homeElidedLines(artwork->item().title, font, titleArea.width(), 2);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const double lineHeight = QFontMetricsF(font).height();
    for (int i = 0; i < lines.size(); ++i) {
      painter->drawText(
          QRectF(titleArea.left(), titleArea.top() + i * lineHeight, titleArea.width(), lineHeight),
          (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter, lines.at(i));
    }

    // Painted over the artwork and title, so it tints the whole card. Focus wins over hover when
    // both apply, and setAlphaF replaces any alpha of the accent itself.
    QColor ink = section_->accentColor();
    if (option.state & QStyle::State_HasFocus) {
      ink.setAlphaF(0.35);
      painter->fillPath(panel, ink);
    } else if (option.state & QStyle::State_MouseOver) {
      ink.setAlphaF(0.22);
      painter->fillPath(panel, ink);
    }
    painter->setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter->drawPath(panel);
    painter->restore();
  }

 private:
  HomeRowSection* section_;
};

}  // namespace

// Creates the cache and the model first, then the view that uses them, then the header widgets
// that ScrollRail takes along with the view. The closing relayout() needs both the title and the
// view to exist.
HomeRowSection::HomeRowSection(bool liveCards, ArtworkImageCache& images,
                               std::function<QString()> languageTag, LookupStarter startLookup,
                               QWidget* parent)
    : QWidget(parent), liveCards_(liveCards) {
  images_ = new HomeCardImages(images, this);
  model_ = new HomeRowModel(std::move(languageTag), std::move(startLookup), this);
  view_ = new HomeRailView;
  view_->setModel(model_);
  view_->setItemDelegate(new HomeRowDelegate(this));
  // A scroll area draws its content in the viewport, so that is the widget to update. Several
  // update() calls before the next paint merge into one.
  connect(images_, &HomeCardImages::imageReady, view_->viewport(), qOverload<>(&QWidget::update));
  connect(model_, &HomeRowModel::artworkChanged, view_->viewport(), qOverload<>(&QWidget::update));
  connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) { tap(index.row()); });

  title_ = new QLabel;
  title_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  seeAll_ = new QPushButton;
  seeAll_->setCursor(Qt::PointingHandCursor);
  seeAll_->setMinimumSize(48, 32);
  seeAll_->setStyleSheet(
      QStringLiteral("QPushButton { color: white; background: transparent; border: none; padding: 0 12px; "
                     "font-weight: 700; }"));
  connect(seeAll_, &QPushButton::clicked, this, [this] {
    // Runs a copy, so the action may call setSeeAll and replace the stored function while it is
    // running.
    if (auto action = onSeeAll_) action();
  });
  seeAllPanel_ = new HighlightPanel(seeAll_, 12);
  seeAllPanel_->hide();
  rail_ = new ScrollRail(view_, title_, seeAllPanel_);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 28);
  layout->setSpacing(0);
  layout->addWidget(rail_);
  relayout();
}

// Live cards are wide and low, 180 × 100 for the artwork, the others tall, 154 × 222. Both grow
// with the scale: at 1.5 the tall one is 231 × 333.
double HomeRowSection::cardWidth() const {
  return (liveCards_ ? 180.0 : 154.0) * scale_;
}

double HomeRowSection::artworkHeight() const {
  return (liveCards_ ? 100.0 : 222.0) * scale_;
}

void HomeRowSection::setTitle(const QString& title) {
  title_->setText(title);
}

void HomeRowSection::setSeeAll(const QString& label, std::function<void()> onSeeAll) {
  onSeeAll_ = std::move(onSeeAll);
  seeAll_->setText(label);
  // Without an action the button's whole panel is hidden, whatever the label.
  seeAllPanel_->setVisible(bool(onSeeAll_));
}

void HomeRowSection::setAccentColor(const QColor& color) {
  if (accent_ == color) return;
  accent_ = color;
  // The delegate reads the accent at paint time, so a repaint is enough and no layout is needed.
  view_->viewport()->update();
}

// The new scale is stored first because relayout() and cardWidth() read it. Handing the model its
// own items again gives built artworks the new width, under which their images are then requested.
// The list is passed by value, so the model can replace its items with it.
void HomeRowSection::setScale(double scale) {
  if (qFuzzyCompare(scale_, scale)) return;
  scale_ = scale;
  relayout();
  model_->setItems(model_->items(), cardWidth());
  view_->reset();  // the cached uniform card size
}

void HomeRowSection::setItems(QList<HomeRowItem> items) {
  model_->setItems(std::move(items), cardWidth());
}

void HomeRowSection::tap(int row) {
  if (row < 0 || row >= model_->items().size()) return;
  // A copy: the tap may rebuild the section.
  const std::function<void()> action = model_->items().at(row).onTap;
  // An item without an action ignores the tap.
  if (action) action();
}

void HomeRowSection::relayout() {
  QFont font = title_->font();
  font.setPixelSize(qRound(21 * scale_));
  font.setBold(true);
  title_->setFont(font);
  // Rounded up, as the delegate does for the cell height, so the view is not a fraction shorter
  // than its cards.
  view_->setCardHeight(int(std::ceil(railHeight())));
  view_->doItemsLayout();
}

}  // namespace torvane

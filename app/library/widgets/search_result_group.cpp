#include "library/widgets/search_result_group.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <cmath>

#include "library/widgets/search_result_card.h"

namespace torvane {

namespace {
constexpr int kHeaderPadding = 16;
}  // namespace

SearchResultGroup::SearchResultGroup(const SearchGridSizes& sizes, ArtworkImageCache* images, QWidget* parent)
    : QWidget(parent), sizes_(sizes), images_(images) {
  setObjectName(QStringLiteral("SearchResultGroup"));
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("SearchGroupTitle"));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("SearchGroupCount"));
  applyTitleStyle();
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SearchResultGroup::applyTitleStyle() {
  title_->setStyleSheet(
      QStringLiteral("color: white; font-weight: 900; font-size: %1px; background: transparent;")
          .arg(int(sizes_.groupTitleSize)));
  count_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.7); font-weight: 800; font-size: %1px;"
                                       " background: transparent;")
                            .arg(int(sizes_.groupTitleSize * 0.8)));
}

void SearchResultGroup::setSizes(const SearchGridSizes& sizes) {
  const bool titleChanged = sizes.groupTitleSize != sizes_.groupTitleSize;
  sizes_ = sizes;
  if (titleChanged) applyTitleStyle();
  updateGeometry();
  placeChildren();
}

void SearchResultGroup::setContent(const QString& title, QList<Entry> entries, const QColor& accent) {
  title_->setText(title);
  count_->setText(QString::number(entries.size()));
  while (pool_.size() < entries.size()) {
    auto* card = new SearchResultCard({}, accent, images_, {}, this);
    card->hide();
    pool_ << card;
  }
  const qsizetype before = cards_.size();
  cards_ = pool_.mid(0, entries.size());
  for (qsizetype i = 0; i < entries.size(); ++i)
    cards_[i]->setContent(std::move(entries[i].data), accent, std::move(entries[i].onTap));
  for (qsizetype i = entries.size(); i < pool_.size(); ++i) {
    pool_[i]->hide();
    pool_[i]->setContent({}, accent, {});  // lets go of the row and of the picture
  }
  if (cards_.size() != before) updateGeometry();
  placeChildren();
  for (SearchResultCard* card : cards_) card->show();
}

QString SearchResultGroup::title() const {
  return title_->text();
}

QString SearchResultGroup::countText() const {
  return count_->text();
}

int SearchResultGroup::headerHeight() const {
  return int(std::ceil(sizes_.groupTitleSize * 1.4)) + 2 * kHeaderPadding - 8;
}

int SearchResultGroup::columnsFor(int width) const {
  const double usable = std::max(1, width - sizes_.insets.left() - sizes_.insets.right());
  return std::max(1, int(std::ceil(usable / (sizes_.maxCardWidth + sizes_.spacing))));
}

QSizeF SearchResultGroup::cardSize(int width) const {
  const int columns = columnsFor(width);
  const double usable = std::max(1, width - sizes_.insets.left() - sizes_.insets.right());
  const double cardWidth = std::max(1.0, (usable - sizes_.spacing * (columns - 1)) / columns);
  return {cardWidth, cardWidth / sizes_.aspectRatio};
}

int SearchResultGroup::heightForWidth(int width) const {
  const int columns = columnsFor(width);
  const int rows = int((cards_.size() + columns - 1) / columns);
  const double cardHeight = cardSize(width).height();
  const double grid = rows > 0 ? rows * cardHeight + (rows - 1) * sizes_.spacing : 0;
  return headerHeight() + sizes_.insets.top() + int(std::ceil(grid)) + sizes_.insets.bottom();
}

QSize SearchResultGroup::sizeHint() const {
  const int w = std::max(width(), 400);
  return {w, heightForWidth(w)};
}

void SearchResultGroup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeChildren();
}

void SearchResultGroup::placeChildren() {
  const int w = width();
  const int header = headerHeight();
  const int countWidth = count_->sizeHint().width();
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  const QRect titleRect(kHeaderPadding, 0, std::max(0, w - 3 * kHeaderPadding - countWidth), header);
  const QRect countRect(w - kHeaderPadding - countWidth, 0, countWidth, header);
  title_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), titleRect));
  count_->setGeometry(QStyle::visualRect(layoutDirection(), rect(), countRect));
  title_->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);

  const int columns = columnsFor(w);
  const QSizeF card = cardSize(w);
  for (qsizetype i = 0; i < cards_.size(); ++i) {
    const int row = int(i / columns);
    const int column = int(i % columns);
    const double x = sizes_.insets.left() + column * (card.width() + sizes_.spacing);
    const double y = header + sizes_.insets.top() + row * (card.height() + sizes_.spacing);
    const QRect place(int(std::round(x)), int(std::round(y)), int(card.width()), int(card.height()));
    cards_[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), place));
  }
}

void SearchResultGroup::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath panel;
  panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
  p.fillPath(panel, QColor(255, 255, 255, 14));
  p.setPen(QPen(QColor(255, 255, 255, 22), 1));
  p.drawPath(panel);
}

}  // namespace torvane

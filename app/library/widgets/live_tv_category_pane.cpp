/*
 * Builds the pane and reports clicks on its entries as signals; a click does not change the
 * selection by itself. The owner passes the categories to setCategories and then marks the chosen
 * entry with setSelection, which sets the flag of the fixed tiles and the check state of the rows.
 * Row n of the model stands for categories_[n], and the click handlers and setSelection depend on
 * that match.
 */
#include "library/widgets/live_tv_category_pane.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "library/widgets/live_tv_category_delegate.h"
#include "library/widgets/live_tv_category_tile.h"
#include "library/widgets/live_tv_painting.h"

namespace torvane {

LiveTvCategoryPane::LiveTvCategoryPane(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LiveTvCategoryPane"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(14, 16, 14, 14);
  layout->setSpacing(8);
  title_ = new QLabel;
  title_->setTextFormat(Qt::PlainText);
  title_->setStyleSheet(
      QStringLiteral("color: rgba(255,255,255,0.72); font-size: 13px; font-weight: 800; letter-spacing: 2px; "
                     "background: transparent;"));
  layout->addWidget(title_);
  all_ = new LiveTvCategoryTile(-1);
  all_->setObjectName(QStringLiteral("LiveTvAllChannels"));
  favourites_ = new LiveTvCategoryTile(int(LiveTvGlyph::heart));
  favourites_->setObjectName(QStringLiteral("LiveTvFavourites"));
  all_->setMinimumHeight(52);
  favourites_->setMinimumHeight(52);
  layout->addWidget(all_);
  layout->addWidget(favourites_);
  connect(all_, &QAbstractButton::clicked, this, &LiveTvCategoryPane::allChannelsChosen);
  connect(favourites_, &QAbstractButton::clicked, this, &LiveTvCategoryPane::favouritesChosen);

  model_ = new QStandardItemModel(this);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("LiveTvCategoryList"));
  list_->setModel(model_);
  // setThemeColour casts the list's delegate back to this class, so a delegate of another type
  // here would break that cast.
  auto* delegate = new LiveTvCategoryDelegate(list_);
  list_->setItemDelegate(delegate);
  // The delegate gives every row the same height, so the view may measure one row and reuse the
  // result.
  list_->setUniformItemSizes(true);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The chosen row is shown through its check state, so the view's own selection stays off.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setCursor(Qt::PointingHandCursor);
  list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  list_->viewport()->setAutoFillBackground(false);
  layout->addWidget(list_, 1);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (index.row() >= 0 && index.row() < categories_.size()) Q_EMIT categoryChosen(categories_[index.row()]);
  });
  // Activation, such as Enter on the current row, leads to the same signal as a click.
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
    if (index.row() >= 0 && index.row() < categories_.size()) Q_EMIT categoryChosen(categories_[index.row()]);
  });
}

QAbstractButton* LiveTvCategoryPane::allChannelsEntry() const {
  return all_;
}

QAbstractButton* LiveTvCategoryPane::favouritesEntry() const {
  return favourites_;
}

void LiveTvCategoryPane::setTexts(const Texts& texts) {
  title_->setText(texts.title);
  all_->setText(texts.allChannels);
  favourites_->setText(texts.favourite);
}

void LiveTvCategoryPane::setThemeColour(const QColor& colour) {
  theme_ = colour;
  all_->setThemeColour(colour);
  favourites_->setThemeColour(colour);
  static_cast<LiveTvCategoryDelegate*>(list_->itemDelegate())->setThemeColour(colour);
  list_->viewport()->update();
}

// An equal list returns early and keeps the rows with their check marks. A different list rebuilds
// them all unchecked, so setSelection has to run afterwards to show the selection again.
void LiveTvCategoryPane::setCategories(const QList<ChannelCategory>& categories) {
  if (categories == categories_) return;
  categories_ = categories;
  model_->clear();
  for (const ChannelCategory& category : categories_) {
    auto* item = new QStandardItem(category.categoryName);
    item->setData(Qt::Unchecked, Qt::CheckStateRole);
    // Enabled but not user-checkable: a click leaves the check state alone, and setSelection stays
    // its only writer after creation.
    item->setFlags(Qt::ItemIsEnabled);
    model_->appendRow(item);
  }
}

// Favourites mode wins over `selected`. Rows are matched by categoryId alone, and an id that is
// not in the list leaves every entry unmarked.
void LiveTvCategoryPane::setSelection(const std::optional<ChannelCategory>& selected, bool favouritesMode) {
  all_->setSelected(!selected && !favouritesMode);
  favourites_->setSelected(favouritesMode);
  for (int row = 0; row < model_->rowCount(); ++row) {
    const bool on = !favouritesMode && selected && categories_[row].categoryId == selected->categoryId;
    QStandardItem* item = model_->item(row);
    const int wanted = on ? Qt::Checked : Qt::Unchecked;
    // Only rows whose state differs are written, so moving the selection from row 2 to row 5
    // touches two items and spares the others a change signal.
    if (item->data(Qt::CheckStateRole).toInt() != wanted) item->setData(wanted, Qt::CheckStateRole);
  }
}

void LiveTvCategoryPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
  painter.setBrush(QColor(255, 255, 255, 14));
  // The half-pixel inset puts the 1 px border on whole pixels inside the widget.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

}  // namespace torvane

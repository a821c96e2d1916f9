/*
 * Places a back button, a title and a result count in one row, with the search field and four
 * filter chips below. A wide header has the chips beside the field; a narrower one moves the same
 * chip row into a scroll area under it. arrange sets the positions by hand and calls placeChips to
 * switch between the two forms, and setters that alter texts or sizes run it again. A chip click
 * only emits filterChosen; the selection changes through setFilter.
 */
#include "library/widgets/search_header.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <cmath>

#include "core/screens/round_back_button.h"
#include "core/widgets/icons.h"
#include "core/widgets/scroll_rail.h"
#include "library/widgets/search_filter_chip.h"

namespace torvane {

namespace {
// chips_ is built in this order, and setTexts labels the chips by position. chip() uses the enum's
// own value as the index, so the enum has to keep the same order.
constexpr SearchMediaFilter kFilters[] = {SearchMediaFilter::all, SearchMediaFilter::live,
                                          SearchMediaFilter::movies, SearchMediaFilter::series};
// kBelowRow and kFieldToRail are added up in both heightForWidth and arrange; if the two differed,
// the lower parts would not fit the height asked for.
constexpr int kBelowRow = 14;
constexpr int kChipGap = 8;
constexpr int kFieldToChips = 12;
constexpr int kFieldToRail = 10;
}  // namespace

SearchHeader::SearchHeader(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SearchHeader"));
  back_ = makeRoundBackButton(QStringLiteral("SearchBack"), this);
  connect(back_, &QPushButton::clicked, this, &SearchHeader::backRequested);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("SearchTitle"));
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("SearchResultsCount"));

  field_ = new FramedLineEdit(this);
  field_->setObjectName(QStringLiteral("SearchField"));
  field_->addAction(iconSet(Icon::magnifier, 18, QColor(255, 255, 255, 180)), QLineEdit::LeadingPosition);
  clear_ = field_->addAction(iconSet(Icon::clear, 18, Qt::white), QLineEdit::TrailingPosition);
  clear_->setObjectName(QStringLiteral("SearchClear"));
  clear_->setVisible(false);
  // The field is not emptied here; the header only reports the request.
  connect(clear_, &QAction::triggered, this, &SearchHeader::clearRequested);
  // Runs for text set by code as well, so the clear action and queryChanged follow both.
  connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
    clear_->setVisible(!text.isEmpty());
    Q_EMIT queryChanged(text);
  });

  chipRow_ = new QWidget;
  chipRow_->setObjectName(QStringLiteral("SearchChipRow"));
  auto* row = new QHBoxLayout(chipRow_);
  // The margin makes the first chip's gap equal to the others, which is how chipRowWidth counts
  // them.
  row->setContentsMargins(kChipGap, 0, 0, 0);
  row->setSpacing(kChipGap);
  for (SearchMediaFilter filter : kFilters) {
    auto* chip = new SearchFilterChip(QString(), accent_);
    connect(chip, &QAbstractButton::clicked, this, [this, filter] { Q_EMIT filterChosen(filter); });
    row->addWidget(chip);
    chips_ << chip;
  }
  chipRow_->setParent(this);

  chipScroll_ = new QScrollArea;
  chipScroll_->setFrameShape(QFrame::NoFrame);
  chipScroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  chipScroll_->viewport()->setAutoFillBackground(false);
  rail_ = new ScrollRail(chipScroll_, nullptr, nullptr, this);
  rail_->hide();
  // The height below kWideFrom includes the rail's size hint, so the layout is asked to measure
  // again before the parts are placed.
  connect(rail_, &ScrollRail::buttonsChanged, this, [this] {
    updateGeometry();
    arrange();
  });
  setFilter(SearchMediaFilter::all);
  restyle();
}

// An index outside the list gives a null pointer.
SearchFilterChip* SearchHeader::chip(SearchMediaFilter filter) const {
  return chips_.value(int(filter));
}

void SearchHeader::setTexts(const Translations& texts) {
  texts_ = texts;
  title_->setText(texts.searchUpper());
  field_->setPlaceholderText(texts.searchLibraryHint());
  chips_[0]->setText(texts.all());
  chips_[1]->setText(texts.live());
  chips_[2]->setText(texts.movies());
  chips_[3]->setText(texts.series());
  // Writes the count again so that it changes language with the rest.
  setResultCount(countValue_);
  arrange();
}

void SearchHeader::setAccent(const QColor& accent) {
  accent_ = accent;
  for (SearchFilterChip* chip : chips_) chip->setAccent(accent);
  restyle();
}

void SearchHeader::setSizes(double titleSize, int fieldHeight) {
  if (titleSize == titleSize_ && fieldHeight == fieldHeight_) return;
  titleSize_ = titleSize;
  fieldHeight_ = fieldHeight;
  restyle();
  updateGeometry();
  arrange();
}

void SearchHeader::setFilter(SearchMediaFilter filter) {
  for (int i = 0; i < chips_.size(); ++i) chips_[i]->setSelectedChip(kFilters[i] == filter);
}

// Zero or less empties the label; arrange then gives it no width and the title takes the room.
void SearchHeader::setResultCount(qsizetype count) {
  countValue_ = count;
  count_->setText(count > 0 ? texts_.resultsCount(count) : QString());
  arrange();
}

// Reads titleSize_, fieldHeight_ and accent_, so it must run after they change. The title size is
// cut to whole pixels: 30.8 becomes 30.
void SearchHeader::restyle() {
  title_->setStyleSheet(
      QStringLiteral(
          "background: transparent; color: white; font-weight: 900; font-style: italic; font-size: %1px;")
          .arg(int(titleSize_)));
  count_->setStyleSheet(QStringLiteral(
      "background: transparent; color: rgba(255,255,255,0.75); font-weight: 700; font-size: 14px;"));
  field_->setFramedStyleSheet(
      QStringLiteral(
          "QLineEdit { background: rgba(255,255,255,0.08); color: white; border: 1px solid transparent;"
          " border-radius: 14px; padding: 0 8px; font-size: 15px; selection-background-color: %1; }"
          " QLineEdit:focus { border: 1.3px solid %1; }")
          .arg(accent_.name()));
  QPalette palette = field_->palette();
  palette.setColor(QPalette::Text, Qt::white);
  palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 120));
  field_->setPalette(palette);
  for (SearchFilterChip* chip : chips_) chip->setChipHeight(chipHeight());
}

// Never lower than the 44 px back button: a title of 30 gives 41 and so 44, a title of 36 gives
// 49.
int SearchHeader::rowHeight() const {
  return std::max(44, int(std::ceil(titleSize_ * 1.35)));
}

int SearchHeader::chipHeight() const {
  return int(std::round(0.82 * fieldHeight_));
}

// Must agree with the row's margin and spacing: chips of 60, 60, 80 and 80 px give 280 + 32 = 312.
int SearchHeader::chipRowWidth() const {
  int width = 0;
  for (SearchFilterChip* chip : chips_) width += chip->sizeHint().width() + kChipGap;
  return width;  // 8 px before each chip
}

int SearchHeader::heightForWidth(int width) const {
  int height = rowHeight() + kBelowRow + fieldHeight_;
  // The same limit as in arrange, so the rail's height is counted exactly when the chips go below
  // the field.
  if (width < kWideFrom) height += kFieldToRail + rail_->sizeHint().height();
  return height;
}

QSize SearchHeader::sizeHint() const {
  return {kWideFrom, heightForWidth(kWideFrom)};
}

void SearchHeader::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange();
}

void SearchHeader::placeChips(bool wide) {
  // The parent is checked as well as the flag, since wide_ alone does not show where the row
  // really is. Returning early avoids moving the row on each resize.
  if (wide == wide_ &&
      chipRow_->parentWidget() == (wide ? static_cast<QWidget*>(this) : chipScroll_->viewport()))
    return;
  wide_ = wide;
  if (wide) {
    // The scroll area owns the row until takeWidget releases it; the header then becomes its
    // parent.
    chipScroll_->takeWidget();
    chipRow_->setParent(this);
    chipRow_->setAutoFillBackground(false);  // the scroll area turned it on
    // Qt hides a widget when its parent changes, so it has to be shown again.
    chipRow_->show();
    rail_->hide();
  } else {
    chipScroll_->setWidget(chipRow_);
    chipRow_->setAutoFillBackground(false);
    chipRow_->show();
    rail_->show();
  }
  updateGeometry();
}

void SearchHeader::arrange() {
  const int w = width();
  const Qt::LayoutDirection direction = layoutDirection();
  // Rectangles are given for left-to-right; visualRect mirrors them within the header for
  // right-to-left.
  const auto place = [&](QWidget* widget, const QRect& logical) {
    widget->setGeometry(QStyle::visualRect(direction, rect(), logical));
  };
  // Comes first because it sets wide_, which the branch below reads.
  placeChips(w >= kWideFrom);
  const int row = rowHeight();
  place(back_, QRect(0, (row - 44) / 2, 44, 44));
  const int countWidth = count_->text().isEmpty() ? 0 : count_->sizeHint().width();
  place(count_, QRect(w - countWidth, 0, countWidth, row));
  // 52 is the 44 px button and a gap of 8, and 12 px stay free before the count. A width of 800
  // with a 100 px count leaves 636.
  place(title_, QRect(52, 0, std::max(0, w - 52 - countWidth - 12), row));
  title_->setAlignment((direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);

  const int fieldTop = row + kBelowRow;
  const int chipsWidth = chipRowWidth();
  const int chipH = chipHeight();
  // Sets the row to its full width, which in the narrow form may exceed the visible part and is
  // what gets scrolled.
  chipRow_->setFixedSize(chipsWidth, chipH);
  if (wide_) {
    const int fieldWidth = std::max(0, w - kFieldToChips - chipsWidth);
    place(field_, QRect(0, fieldTop, fieldWidth, fieldHeight_));
    // Centres the lower chips on the field: a 50 px field has 41 px chips, placed 4 px below its
    // top.
    place(chipRow_,
          QRect(fieldWidth + kFieldToChips, fieldTop + (fieldHeight_ - chipH) / 2, chipsWidth, chipH));
  } else {
    place(field_, QRect(0, fieldTop, w, fieldHeight_));
    chipScroll_->setFixedHeight(chipH);
    place(rail_, QRect(0, fieldTop + fieldHeight_ + kFieldToRail, w, rail_->sizeHint().height()));
  }
}

}  // namespace torvane

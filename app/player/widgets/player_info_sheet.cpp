/*
 * Lays out a titled list of label and value rows and tells the base sheet how tall it wants to be.
 * The constructor builds the widgets once from the rows it is given; after that only the title is
 * read again, in retranslate(). The list goes either into a scroll area or straight into the
 * sheet, and preferredHeight() measures the list itself, so it works alike for both.
 */
#include "player/widgets/player_info_sheet.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/widgets/theme.h"
#include "player/widgets/player_sheet.h"

namespace torvane {
namespace {

constexpr int kPadding = 20;

}  // namespace

// With a player 700 px high, the scrolling frame is limited to 504 px; the other may use the full
// height.
PlayerInfoSheet::PlayerInfoSheet(QString titleKey, QList<InfoRow> rows, Frame frame, QWidget* parent)
    : PlayerBottomSheet(frame == Frame::scrolling ? kScrollingMaxHeightFactor : 1.0, parent),
      titleKey_(std::move(titleKey)),
      rows_(std::move(rows)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(0);
  title_ = makeSheetTitle(this);
  column->addWidget(title_);
  column->addSpacing(PlayerSheet::kTitleGap);

  // Made without a parent because its owner depends on the frame: the scroll area or the sheet
  // takes it below.
  list_ = new QWidget;
  list_->setAutoFillBackground(false);
  auto* grid = new QGridLayout(list_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(0);
  grid->setColumnMinimumWidth(0, 130);
  grid->setColumnStretch(1, 1);
  QFont plain = Theme::current().font();
  plain.setPixelSize(15);
  QFont bold = plain;
  bold.setBold(true);
  for (int i = 0; i < rows_.size(); ++i) {
    auto* label = new QLabel(rows_[i].label, list_);
    auto* value = new QLabel(rows_[i].value, list_);
    label->setFixedWidth(130);
    label->setFont(plain);
    value->setFont(bold);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, 138); background: transparent; padding: 5px 0;"));
    value->setStyleSheet(QStringLiteral("color: white; background: transparent; padding: 5px 0;"));
    // Top alignment keeps the label level with the first line of a value that wraps.
    grid->addWidget(label, i, 0, Qt::AlignTop);
    grid->addWidget(value, i, 1, Qt::AlignTop);
  }
  if (frame == Frame::scrolling) {
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setWidget(list_);
    column->addWidget(scroll_, 1);
  } else {
    list_->setParent(this);
    column->addWidget(list_);
    column->addStretch(1);
  }
  // Needs title_, so it comes after the widgets are built; a virtual call from the base
  // constructor would not reach this override.
  retranslate();
}

QString PlayerInfoSheet::titleText() const {
  return title_->text();
}

int PlayerInfoSheet::preferredHeight(int width) const {
  const QMargins m = layout()->contentsMargins();
  const int inner = width - m.left() - m.right();
  QLayout* rows = list_->layout();
  // Wrapped values make the height depend on the width: a sheet 620 px wide leaves 580 inside the
  // padding and 450 for the values.
  const int listHeight =
      rows->hasHeightForWidth() ? rows->totalHeightForWidth(inner) : rows->totalSizeHint().height();
  return m.top() + title_->sizeHint().height() + PlayerSheet::kTitleGap + listHeight + m.bottom();
}

void PlayerInfoSheet::retranslate() {
  title_->setText(texts().translate(titleKey_));
}

}  // namespace torvane

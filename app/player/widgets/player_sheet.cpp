/*
 * Builds a sheet whose title and content sit together in one scrolling body, and the title label
 * that other sheets can use too. The scroll area fills the sheet without margins; the padding
 * belongs to the body's column and scrolls with it. For that reason preferredHeight() asks the
 * column, which already counts the padding, and leaves the height limit to the base class.
 */
#include "player/widgets/player_sheet.h"

#include <QVBoxLayout>

#include "core/widgets/theme.h"

namespace torvane {
namespace {

constexpr int kPadding = 20;

}  // namespace

// The label comes without text; the caller sets it, as retranslate() does here.
QLabel* makeSheetTitle(QWidget* parent) {
  auto* title = new QLabel(parent);
  QFont font = Theme::current().font();
  font.setPixelSize(22);
  font.setBold(true);
  title->setFont(font);
  title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  return title;
}

PlayerSheet::PlayerSheet(QString titleKey, QWidget* content, QWidget* parent)
    : PlayerBottomSheet(kMaxHeightFactor, parent), titleKey_(std::move(titleKey)), content_(content) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  scroll_->viewport()->setAutoFillBackground(false);
  body_ = new QWidget;
  body_->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
  column->setSpacing(0);
  title_ = makeSheetTitle(body_);
  column->addWidget(title_);
  column->addSpacing(kTitleGap);
  // Content may be null, which leaves a title alone; otherwise the layout makes it a child of
  // body_.
  if (content_) column->addWidget(content_);
  // Takes up spare height, so short content stays at the top.
  column->addStretch(1);
  scroll_->setWidget(body_);
  outer->addWidget(scroll_);
  retranslate();
}

int PlayerSheet::preferredHeight(int width) const {
  QLayout* column = body_->layout();
  return column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
}

void PlayerSheet::retranslate() {
  title_->setText(texts().translate(titleKey_));
}

}  // namespace torvane

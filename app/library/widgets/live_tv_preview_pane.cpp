/*
 * Shows the chosen channel as a preview card on the left and an info box on the right. The channel
 * and the texts are stored, and refreshTexts derives the labels from them again after a change of
 * channel, texts or size, because the line breaks depend on the width of the info box. Clicks on
 * the card and on the favourite button leave as signals; the pane's state changes when the owner
 * calls setChannel.
 */
#include "library/widgets/live_tv_preview_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "library/widgets/live_tv_favourite_button.h"
#include "library/widgets/live_tv_painting.h"
#include "library/widgets/live_tv_preview_card.h"

namespace torvane {

namespace {

QLabel* plainLabel(const QString& style) {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(style + QStringLiteral(" background: transparent;"));
  // Ignoring the horizontal size hint keeps a long text from asking for more width than the info
  // box has.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

}  // namespace

LiveTvPreviewPane::LiveTvPreviewPane(QWidget* video, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LiveTvPreviewPane"));
  card_ = new LiveTvPreviewCard(video, this);
  connect(card_, &LiveTvPreviewCard::clicked, this, &LiveTvPreviewPane::openRequested);

  info_ = new QWidget(this);
  info_->setObjectName(QStringLiteral("LiveTvPreviewInfo"));
  info_->setAttribute(Qt::WA_StyledBackground);
  info_->setStyleSheet(
      QStringLiteral("#LiveTvPreviewInfo { background: rgba(255,255,255,0.055);"
                     " border: 1px solid rgba(255,255,255,0.10); border-radius: 18px; }"));
  auto* column = new QVBoxLayout(info_);
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(10);
  name_ = plainLabel(QStringLiteral("color: white; font-size: 22px; font-weight: 800;"));
  name_->setObjectName(QStringLiteral("LiveTvPreviewName"));
  column->addWidget(name_);
  auto* row = new QHBoxLayout;
  row->setSpacing(12);
  category_ = plainLabel(QStringLiteral("color: rgba(255,255,255,0.70); font-size: 14px;"));
  category_->setObjectName(QStringLiteral("LiveTvPreviewCategory"));
  row->addWidget(category_, 1);
  favourite_ = new LiveTvFavouriteButton;
  connect(favourite_, &QAbstractButton::clicked, this, [this] {
    // Only a request: the heart changes when setChannel brings the new state.
    if (channel_) Q_EMIT favouriteRequested();
  });
  row->addWidget(favourite_, 0, Qt::AlignTop);
  column->addLayout(row);
  column->addStretch(1);
  hint_ = plainLabel(QStringLiteral("font-size: 13px; font-weight: 600;"));
  hint_->setWordWrap(true);
  column->addWidget(hint_);
}

QWidget* LiveTvPreviewPane::card() const {
  return card_;
}

QAbstractButton* LiveTvPreviewPane::favouriteButton() const {
  return favourite_;
}

QString LiveTvPreviewPane::shownName() const {
  return channel_ ? channel_->name : texts_.selectAChannel;
}

QString LiveTvPreviewPane::shownCategory() const {
  // A channel with an empty category name gets the same text as no channel at all.
  return channel_ && !channel_->categoryName.isEmpty() ? channel_->categoryName : texts_.noCategory;
}

void LiveTvPreviewPane::setTexts(const Texts& texts) {
  texts_ = texts;
  card_->setBadgeText(texts.preview);
  hint_->setText(texts.hint);
  refreshTexts();
}

void LiveTvPreviewPane::setThemeColour(const QColor& colour) {
  theme_ = colour;
  card_->setThemeColour(colour);
  favourite_->setThemeColour(colour);
  // This replaces the label's whole style sheet, so the font and background rules have to be
  // repeated along with the colour.
  hint_->setStyleSheet(
      QStringLiteral("color: %1; font-size: 13px; font-weight: 600; background: transparent;")
          .arg(colour.name()));
}

void LiveTvPreviewPane::setChannel(const std::optional<Channel>& channel, bool isFavourite) {
  channel_ = channel;
  card_->setHasChannel(channel.has_value());
  // Without a channel the heart is cleared even if isFavourite is true, and the button is
  // disabled.
  favourite_->setFavourite(channel && isFavourite);
  favourite_->setEnabled(channel.has_value());
  refreshTexts();
}

void LiveTvPreviewPane::refreshTexts() {
  // The fonts come from the style sheets, which apply once a widget is polished. Measuring earlier
  // would break the lines for the wrong font.
  name_->ensurePolished();
  category_->ensurePolished();
  // 40 is the sum of the column's side margins. The category also gives up 58 for the 46 px button
  // and the 12 px spacing: an info box 353 wide leaves 313 for the name and 255 for the category.
  const int nameWidth = std::max(0, info_->width() - 40);
  name_->setText(elidedLines(name_->font(), nameWidth, shownName(), 2));
  category_->setText(elidedLines(category_->font(), std::max(0, nameWidth - 58), shownCategory(), 2));
}

void LiveTvPreviewPane::resizeEvent(QResizeEvent*) {
  const int h = height();
  int cardWidth = h * 16 / 9;
  int cardHeight = h;
  // The card is 16:9 at full height unless that takes more than three fifths of the width. At 900
  // × 300 it is 533 × 300, under the limit of 540. At 600 × 300 the limit is 360, so it becomes
  // 360 × 202 and is centred with 49 above it.
  if (cardWidth > width() * 3 / 5) {
    cardWidth = width() * 3 / 5;
    cardHeight = cardWidth * 9 / 16;
  }
  card_->setGeometry(0, (h - cardHeight) / 2, cardWidth, cardHeight);
  const int infoLeft = cardWidth + 14;
  // A very narrow pane would give a negative width here, so it stops at 0.
  info_->setGeometry(infoLeft, 0, std::max(0, width() - infoLeft), h);
  // The info box has just changed width, so the names are broken and elided again.
  refreshTexts();
}

void LiveTvPreviewPane::paintEvent(QPaintEvent*) {}

}  // namespace torvane

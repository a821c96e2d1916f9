/*
 * Builds one button per option inside a horizontally scrolling strip. options_ and chips_ run in
 * parallel, so an index into one is valid in the other, and both keep their length after
 * construction. A click only reports the value through the callback, and the highlight moves when
 * setSelected() is called. restyle() writes the text and look of the chips from selected_.
 */
#include "accounts/screens/choice_chip_row.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QScrollArea>

#include "accounts/screens/playlist_card.h"
#include "core/widgets/scroll_rail.h"
#include "core/widgets/text_direction.h"

namespace torvane {

ChoiceChipRow::ChoiceChipRow(QList<ChoiceOption> options, const QString& selected, const QColor& accent,
                             int height, std::function<void(const QString&)> onSelected, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), selected_(selected), accent_(accent) {
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("ChoiceChipStrip"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  for (const ChoiceOption& option : options_) {
    auto* chip = new QPushButton;
    chip->setObjectName(QStringLiteral("ChoiceChip"));
    chip->setCursor(Qt::PointingHandCursor);
    chip->setFixedHeight(height);
    const QString value = option.value;
    // The lambda holds its own copies, since it outlives the constructor's variables. onSelected
    // must hold a callable: an empty std::function throws when called.
    connect(chip, &QPushButton::clicked, this, [onSelected, value] { onSelected(value); });
    row->addWidget(chip);
    chips_.append(chip);
  }
  // Takes up spare width, so that a few chips stay packed at the start instead of spreading out.
  row->addStretch(1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(strip);
  // Lets the strip grow to the viewport width when the chips need less, and scroll when they need
  // more.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setFixedHeight(height + 4);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, #ChoiceChipStrip { background: transparent; }"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new ScrollRail(scroll));
  // The chips have no text until this runs, and it indexes chips_ for each option, so it must
  // follow the loop.
  restyle();
}

// Does not call the callback. A value that matches no option leaves every chip unselected and
// selectedLabel() empty.
void ChoiceChipRow::setSelected(const QString& value) {
  selected_ = value;
  restyle();
}

QPushButton* ChoiceChipRow::chip(const QString& value) const {
  // With duplicate values the first chip is returned, while restyle() highlights each chip that
  // matches.
  for (int i = 0; i < options_.size(); ++i) {
    if (options_[i].value == value) return chips_[i];
  }
  return nullptr;
}

QStringList ChoiceChipRow::labels() const {
  QStringList labels;
  for (const ChoiceOption& option : options_) labels.append(option.label);
  return labels;
}

QString ChoiceChipRow::selectedLabel() const {
  for (const ChoiceOption& option : options_) {
    if (option.value == selected_) return option.label;
  }
  return {};
}

void ChoiceChipRow::restyle() {
  // Picks a readable text colour for the filled chip: white on a dark accent, black on a light
  // one.
  const QString onAccent = PlaylistCard::isDark(accent_) ? QStringLiteral("white") : QStringLiteral("black");
  for (int i = 0; i < options_.size(); ++i) {
    const bool on = options_[i].value == selected_;
    // A left-to-right label keeps its direction in a right-to-left page: between two
    // left-to-right marks ".TS" does not read "TS." (its leading dot would take the page's
    // direction). Qt's text layout does not honour the Unicode isolates.
    const QString& plain = options_[i].label;
    const QString label = plain.isRightToLeft() ? plain : QChar(0x200E) + plain + QChar(0x200E);
    // The check mark goes outside the direction marks, so the wrapped label itself is the same in
    // both states.
    chips_[i]->setText(on ? QStringLiteral("✓ ") + label : label);
    // The marks alone do not hold when the button paints its text: its own direction does.
    followTextDirection(chips_[i], plain);
    // Each state sets a complete style sheet, so nothing of the previous state remains when the
    // selection moves.
    chips_[i]->setStyleSheet(
        on ? QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 16px;"
                            " padding: 0 16px; font-weight: 700; }")
                 .arg(accent_.name(QColor::HexArgb), onAccent)
           : QStringLiteral(
                 "QPushButton { background: rgba(255,255,255,0.07); color: white;"
                 " border: 1px solid rgba(255,255,255,0.14); border-radius: 16px; padding: 0 16px; }"
                 "QPushButton:hover, QPushButton:focus { background: rgba(255,255,255,0.14); }"));
  }
}

}  // namespace torvane

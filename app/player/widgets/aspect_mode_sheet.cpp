/*
 * Builds one row without text for each mode in the order of allAspectModes(), lets retranslate()
 * fill in the labels by index, and on a click reports the mode before finishing the sheet.
 */
#include "player/widgets/aspect_mode_sheet.h"

#include <QVBoxLayout>

#include "core/widgets/icons.h"
#include "core/widgets/theme.h"
#include "player/player_sheet_texts.h"
#include "player/widgets/sheet_choice_row.h"

namespace torvane {
namespace {

Icon iconOf(PlayerAspectMode mode) {
  switch (mode) {
    case PlayerAspectMode::fit:
      return Icon::fitScreen;
    case PlayerAspectMode::fill:
      return Icon::fullScreen;
    case PlayerAspectMode::ratio16x9:
      return Icon::aspectRatio;
    case PlayerAspectMode::ratio4x3:
      return Icon::landscapeCrop;
    case PlayerAspectMode::zoom:
      break;
  }
  // Zoom leaves the switch and lands here, as would a value without a case, so every path returns
  // an icon.
  return Icon::zoom;
}

}  // namespace

AspectModeSheet::AspectModeSheet(PlayerAspectMode current, QWidget* parent)
    : PlayerSheet(QStringLiteral("aspect_ratio"), new QWidget, parent), current_(current) {
  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QColor accent = Theme::current().colors().seed;
  for (PlayerAspectMode mode : allAspectModes()) {
    const bool isCurrent = mode == current_;
    auto* row =
        new SheetChoiceRow(iconPixmap(iconOf(mode), 24, isCurrent ? accent : withAlpha(Qt::white, 0.7)),
                           QString(), isCurrent ? iconPixmap(Icon::check, 24, accent) : QPixmap());
    connect(row, &QAbstractButton::clicked, this, [this, mode] {
      Q_EMIT chosen(mode);
      finish();
    });
    column->addWidget(row);
    rows_ << row;
  }
  // Runs once rows_ is filled, since the rows were created with empty text.
  retranslate();
}

void AspectModeSheet::retranslate() {
  PlayerSheet::retranslate();
  const Translations t = texts();
  const QList<PlayerAspectMode> modes = allAspectModes();
  // Row i belongs to modes[i] only because both follow allAspectModes(); skipping or reordering
  // rows in the constructor would put labels on the wrong modes.
  for (int i = 0; i < rows_.size(); ++i) rows_[i]->setText(aspectModeLabel(modes[i], t));
}

}  // namespace torvane

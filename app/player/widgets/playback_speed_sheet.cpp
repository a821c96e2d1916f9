/*
 * Fills the sheet with one radio row per playback speed and reports the one tapped.
 */
#include "player/widgets/playback_speed_sheet.h"

#include <QVBoxLayout>

#include "core/widgets/icons.h"
#include "core/widgets/theme.h"
#include "player/player_sheet_texts.h"
#include "player/widgets/sheet_choice_row.h"

namespace torvane {

PlaybackSpeedSheet::PlaybackSpeedSheet(double current, QWidget* parent)
    : PlayerSheet(QStringLiteral("playback_speed"), new QWidget, parent) {
  auto* column = new QVBoxLayout(content());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  const QColor accent = Theme::current().colors().seed;
  for (int i = 0; i < kPlaybackSpeeds.size(); ++i) {
    const double rate = kPlaybackSpeeds[i];
    // An exact comparison: a current rate of 1.1 matches no row, so nothing is marked and
    // markedRow() stays -1.
    const bool isCurrent = rate == current;
    if (isCurrent) marked_ = i;
    auto* row = new SheetChoiceRow(isCurrent ? iconPixmap(Icon::radioOn, 24, accent)
                                             : iconPixmap(Icon::radioOff, 24, withAlpha(Qt::white, 0.54)),
                                   formatSpeed(rate) + QStringLiteral("×"));
    // The rate is captured by value because it is local to the loop pass. It is emitted before
    // finish(), so listeners get the choice before the sheet closes.
    connect(row, &QAbstractButton::clicked, this, [this, rate] {
      Q_EMIT chosen(rate);
      finish();
    });
    column->addWidget(row);
    rows_ << row;
  }
}

}  // namespace torvane

/*
 * Shows the current and the following programme as two lines of label, title and time. The
 * constructor builds both lines with the same helper, then fills in the translated labels and
 * starts with no programmes. Later calls to setProgrammes replace titles and times and decide
 * which lines are visible, while a language change rewrites the labels alone. The two presence
 * flags are shared by the visibility code and the text getters.
 */
#include "player/screens/live_now_next_panel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/translations.h"
#include "player/live_player_logic.h"

namespace torvane {

LiveNowNextPanel::LiveNowNextPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("liveNowNextPanel"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#liveNowNextPanel{background:rgba(0,0,0,148);border:1px solid "
                     "rgba(255,255,255,61);border-radius:14px;}"));
  setMaximumWidth(kMaxWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(0);
  // Both lines must exist before retranslate() and setProgrammes() below, which write to their
  // labels.
  now_ = makeLine(true);
  gap_ = new QWidget(this);
  gap_->setFixedHeight(7);
  next_ = makeLine(false);
  column->addWidget(now_.row);
  column->addWidget(gap_);
  column->addWidget(next_.row);
  retranslate();
  setProgrammes(std::nullopt, std::nullopt);
}

LiveNowNextPanel::Line LiveNowNextPanel::makeLine(bool highlighted) {
  Line line{new QWidget(this), nullptr, nullptr, nullptr};
  auto* row = new QHBoxLayout(line.row);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  line.label = new QLabel(line.row);
  // The same fixed width in both lines makes the two titles start at the same x.
  line.label->setFixedWidth(96);
  line.label->setStyleSheet(
      highlighted ? QStringLiteral("color:#bed862;font-size:12px;font-weight:900;")
                  : QStringLiteral("color:rgba(255,255,255,138);font-size:12px;font-weight:900;"));
  line.title = new QLabel(line.row);
  line.title->setWordWrap(true);
  line.title->setMaximumHeight(44);
  line.title->setStyleSheet(highlighted ? QStringLiteral("color:white;font-weight:700;")
                                        : QStringLiteral("color:rgba(255,255,255,179);font-weight:700;"));
  line.time = new QLabel(line.row);
  line.time->setStyleSheet(QStringLiteral("color:rgba(255,255,255,138);font-size:12px;font-weight:700;"));
  row->addWidget(line.label, 0, Qt::AlignTop);
  // The title takes the spare width, which pushes the time to the far end.
  row->addWidget(line.title, 1);
  row->addSpacing(12);
  row->addWidget(line.time, 0, Qt::AlignTop);
  return line;
}

void LiveNowNextPanel::setProgrammes(const std::optional<ShortEpgEntry>& now,
                                     const std::optional<ShortEpgEntry>& next) {
  // Kept as flags because isVisible() on a row is also false while the panel or a parent is
  // hidden.
  hasNow_ = now.has_value();
  hasNext_ = next.has_value();
  // A missing programme leaves the old texts in the hidden labels; nowTexts() and nextTexts() test
  // the flags first, so these leftovers are not returned.
  if (now) {
    now_.title->setText(now->title);
    now_.time->setText(programmeTimeRange(*now));
  }
  if (next) {
    next_.title->setText(next->title);
    next_.time->setText(programmeTimeRange(*next));
  }
  now_.row->setVisible(hasNow_);
  next_.row->setVisible(hasNext_);
  // The 7 px gap is needed between two lines only. With just the next programme set, it would add
  // empty space above that line.
  gap_->setVisible(hasNow_ && hasNext_);
}

QStringList LiveNowNextPanel::nowTexts() const {
  if (!hasNow_) return {};
  return {now_.label->text(), now_.title->text(), now_.time->text()};
}

QStringList LiveNowNextPanel::nextTexts() const {
  if (!hasNext_) return {};
  return {next_.label->text(), next_.title->text(), next_.time->text()};
}

void LiveNowNextPanel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) retranslate();
  QFrame::changeEvent(event);
}

void LiveNowNextPanel::retranslate() {
  const Translations t = Translations::of(locale());
  // Titles and times come from the guide entries and are left as they are.
  now_.label->setText(t.translate(QStringLiteral("now_playing")));
  next_.label->setText(t.translate(QStringLiteral("up_next")));
}

}  // namespace torvane

/*
 * Lays out the back button, the two text lines and the help button, and takes the titles from its
 * caller through setTitles. The only text it translates itself is the help tooltip, so a locale
 * change refreshes nothing else.
 */
#include "player/widgets/on_demand_top_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/translations.h"
#include "core/widgets/text_direction.h"
#include "player/widgets/player_round_button.h"

namespace torvane {

OnDemandTopBar::OnDemandTopBar(int titleSize, std::function<void()> onBack, std::function<void()> onHelp,
                               QWidget* parent)
    : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  back_ = new PlayerRoundButton(Icon::vodBack, std::move(onBack), 48, 26, this);
  // Aligned to the top so that the button stays level with the first line when the title wraps.
  row->addWidget(back_, 0, Qt::AlignTop);
  row->addSpacing(14);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  title_ = new QLabel(this);
  QFont f = title_->font();
  f.setPixelSize(titleSize);
  f.setWeight(QFont::Black);
  title_->setFont(f);
  title_->setWordWrap(true);
  // Room for two lines plus 2 px of slack: a line spacing of 30 gives a limit of 62. The subtitle
  // is limited in the same way.
  title_->setMaximumHeight(QFontMetrics(f).lineSpacing() * 2 + 2);
  title_->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
  keepAtPageStart(title_);
  subtitle_ = new QLabel(this);
  QFont s = subtitle_->font();
  s.setPixelSize(14);
  s.setWeight(QFont::Bold);
  subtitle_->setFont(s);
  subtitle_->setWordWrap(true);
  subtitle_->setMaximumHeight(QFontMetrics(s).lineSpacing() * 2 + 2);
  subtitle_->setStyleSheet(QStringLiteral("color:rgba(255,255,255,179);background:transparent;"));
  // A hidden label takes no room in the layout, so the title stands alone until setTitles brings a
  // subtitle.
  subtitle_->hide();
  keepAtPageStart(subtitle_);
  texts->addWidget(title_);
  texts->addWidget(subtitle_);
  row->addLayout(texts, 1);
  row->addSpacing(12);
  help_ = new PlayerRoundButton(Icon::vodKeyboard, std::move(onHelp), 48, 26, this);
  row->addWidget(help_, 0, Qt::AlignTop);
  help_->setToolTip(Translations::of(locale()).keyboardShortcuts());
}

void OnDemandTopBar::setTitles(const QString& title, const QString& subtitle) {
  title_->setText(title);
  subtitle_->setText(subtitle);
  // An empty subtitle hides the label again, so a bar can be reused for content without one.
  subtitle_->setVisible(!subtitle.isEmpty());
}

void OnDemandTopBar::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::LocaleChange)
    help_->setToolTip(Translations::of(locale()).keyboardShortcuts());
}

}  // namespace torvane

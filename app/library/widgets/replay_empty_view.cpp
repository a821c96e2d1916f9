/*
 * Shows an icon, a title and a hint as one column in the middle of the space it is given. The
 * constructor creates three empty labels, setContent fills them, and the two getters read back the
 * text the labels hold at that moment.
 */
#include "library/widgets/replay_empty_view.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/widgets/icons.h"

namespace torvane {

ReplayEmptyView::ReplayEmptyView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReplayEmptyView"));
  auto* layout = new QVBoxLayout(this);
  // This stretch and the equal one after the hint share the spare height, so the group stays
  // centred.
  layout->addStretch(1);
  icon_ = new QLabel;
  icon_->setAlignment(Qt::AlignCenter);
  layout->addWidget(icon_);
  layout->addSpacing(12);
  title_ = new QLabel;
  title_->setAlignment(Qt::AlignCenter);
  title_->setWordWrap(true);
  title_->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: 900;"));
  layout->addWidget(title_);
  hint_ = new QLabel;
  hint_->setAlignment(Qt::AlignCenter);
  hint_->setWordWrap(true);
  hint_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.65); font-size: 14px;"));
  layout->addWidget(hint_);
  layout->addStretch(1);
}

void ReplayEmptyView::setContent(const QColor& theme, const Translations& texts) {
  icon_->setPixmap(iconPixmap(Icon::history, 84, theme));
  title_->setText(texts.noReplayChannelsFound());
  hint_->setText(texts.noReplayChannelsHint());
}

QString ReplayEmptyView::titleText() const {
  return title_->text();
}

QString ReplayEmptyView::hintText() const {
  return hint_->text();
}

}  // namespace torvane

/*
 * Builds the card for a failed live channel, an error icon over a message and a button that runs
 * the given retry action, and rewrites its two texts when the language changes.
 */
#include "player/screens/live_player_error_card.h"

#include <QEvent>
#include <QVBoxLayout>

#include "core/translations.h"
#include "core/widgets/icons.h"

namespace torvane {

// The card takes over the retry action and keeps it in the button's click handler. It does not
// hide itself on a click, so taking it off the screen is left to its owner.
LivePlayerErrorCard::LivePlayerErrorCard(std::function<void()> onRetry, QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("livePlayerErrorCard"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#livePlayerErrorCard{background:rgba(0,0,0,199);border:1px solid "
                     "rgba(255,255,255,31);border-radius:18px;}"));
  setFixedWidth(kWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  auto* icon = new QLabel(this);
  icon->setPixmap(iconPixmap(Icon::error, 56, Qt::white));
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(QStringLiteral("background:transparent;"));
  message_ = new QLabel(this);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  message_->setStyleSheet(
      QStringLiteral("color:white;font-size:22px;font-weight:900;background:transparent;"));
  retry_ = new QPushButton(this);
  retry_->setIcon(iconSet(Icon::refresh, 20, Qt::black));
  retry_->setCursor(Qt::PointingHandCursor);
  retry_->setFocusPolicy(Qt::NoFocus);  // Space after a click must still play or pause
  retry_->setStyleSheet(
      QStringLiteral("QPushButton{color:black;background:#bed862;border:none;border-radius:20px;"
                     "padding:10px 22px;min-height:20px;font-weight:700;}"));
  column->addWidget(icon);
  column->addSpacing(16);
  column->addWidget(message_);
  column->addSpacing(18);
  // Centred without stretch, so the button keeps its own width instead of filling the column.
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
    // An empty std::function would throw when called, so a card without an action ignores the
    // click.
    if (onRetry) onRetry();
  });
  // Needs both message_ and retry_, so it comes after they are created.
  retranslate();
}

void LivePlayerErrorCard::changeEvent(QEvent* event) {
  // Qt sends this event when the widget's locale changes; the icon and the layout stay as they
  // are.
  if (event->type() == QEvent::LocaleChange) retranslate();
  QFrame::changeEvent(event);
}

void LivePlayerErrorCard::retranslate() {
  const Translations t = Translations::of(locale());
  message_->setText(t.translate(QStringLiteral("cannot_play_this_channel")));
  retry_->setText(t.translate(QStringLiteral("retry")));
}

}  // namespace torvane

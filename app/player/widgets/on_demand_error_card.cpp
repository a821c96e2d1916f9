/*
 * Shows a fixed failure message with a retry button and keeps both texts in the widget's current
 * language. The constructor stores which translation to ask for, not its text, so retranslate can
 * fetch it again after a locale change. The two factory functions at the end differ only in the
 * message they choose.
 */
#include "player/widgets/on_demand_error_card.h"

#include <QEvent>
#include <QVBoxLayout>

#include "core/translations.h"
#include "core/widgets/icons.h"

namespace torvane {

OnDemandErrorCard::OnDemandErrorCard(MessageOf message, std::function<void()> onRetry, QWidget* parent)
    : QFrame(parent), messageOf_(message) {
  // The style sheet below selects by this name, which keeps the card's border and background off
  // its child widgets.
  setObjectName(QStringLiteral("onDemandErrorCard"));
  setFixedWidth(460);
  setStyleSheet(QStringLiteral(
      "#onDemandErrorCard{background:rgba(0,0,0,199);border:1px solid "
      "rgba(255,255,255,31);border-radius:18px;}"
      "#onDemandErrorCard QLabel{color:white;background:transparent;}"
      "#onDemandErrorCard "
      "QPushButton{color:black;background:white;border:none;border-radius:18px;padding:8px 18px;"
      "min-height:20px;font-weight:700;}"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 24);
  column->setSpacing(0);
  auto* icon = new QLabel(this);
  icon->setPixmap(iconPixmap(Icon::vodError, 56, Qt::white));
  icon->setAlignment(Qt::AlignCenter);
  column->addWidget(icon);
  column->addSpacing(16);
  message_ = new QLabel(this);
  QFont f = message_->font();
  f.setPixelSize(22);
  f.setWeight(QFont::Black);
  message_->setFont(f);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  column->addWidget(message_);
  column->addSpacing(18);
  retry_ = new QPushButton(this);
  retry_->setIcon(QIcon(iconPixmap(Icon::vodRefresh, 20, Qt::black)));
  retry_->setCursor(Qt::PointingHandCursor);
  // A click on the button leaves the keyboard focus where it was.
  retry_->setFocusPolicy(Qt::NoFocus);
  column->addWidget(retry_, 0, Qt::AlignHCenter);
  // The callback moves into the connection and lives as long as it does; with an empty callback a
  // click does nothing.
  connect(retry_, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
    if (onRetry) onRetry();
  });
  retranslate();
}

void OnDemandErrorCard::retranslate() {
  const Translations texts = Translations::of(locale());
  // Calls the stored member function on the texts of the current locale; the pointer must not be
  // null.
  message_->setText((texts.*messageOf_)());
  retry_->setText(texts.retry());
  // The message wraps and its length varies by language. As the width is fixed at 460, this adapts
  // only the height.
  adjustSize();
}

void OnDemandErrorCard::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::LocaleChange) retranslate();
}

OnDemandErrorCard* makeMoviePlayerErrorCard(std::function<void()> onRetry, QWidget* parent) {
  return new OnDemandErrorCard(&Translations::cannotPlayThisMovie, std::move(onRetry), parent);
}

OnDemandErrorCard* makeEpisodePlayerErrorCard(std::function<void()> onRetry, QWidget* parent) {
  return new OnDemandErrorCard(&Translations::cannotPlayThisEpisode, std::move(onRetry), parent);
}

}  // namespace torvane

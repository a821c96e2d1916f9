#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "core/translations.h"

namespace torvane {

// The movie and episode players' error card: a 460 px box (black at 78 %, rounded 18, white
// border at 12 %) with an error icon, the fixed message and a "Retry" button. The message is the
// same whatever made playback fail.
class OnDemandErrorCard : public QFrame {
  Q_OBJECT

 public:
  using MessageOf = QString (Translations::*)() const;
  OnDemandErrorCard(MessageOf message, std::function<void()> onRetry, QWidget* parent = nullptr);

  QString messageText() const { return message_->text(); }
  QPushButton* retryButton() const { return retry_; }
  void retranslate();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  MessageOf messageOf_;
  QLabel* message_;
  QPushButton* retry_;
};

// The card of each player.
OnDemandErrorCard* makeMoviePlayerErrorCard(std::function<void()> onRetry, QWidget* parent = nullptr);
OnDemandErrorCard* makeEpisodePlayerErrorCard(std::function<void()> onRetry, QWidget* parent = nullptr);

}  // namespace torvane

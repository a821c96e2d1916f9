#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace torvane {

// "Cannot play this channel" with a "Retry" button, centred over the video for every live failure.
class LivePlayerErrorCard : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kWidth = 460;
  LivePlayerErrorCard(std::function<void()> onRetry, QWidget* parent = nullptr);

  QString messageText() const { return message_->text(); }
  QPushButton* retryButton() const { return retry_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  QLabel* message_;
  QPushButton* retry_;
};

}  // namespace torvane

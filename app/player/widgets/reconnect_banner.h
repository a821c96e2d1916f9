#pragma once

#include <QFrame>
#include <QLabel>
#include <chrono>

namespace torvane {

class ProgressSpinner;

// "Reconnecting 2/5 · 4s": a dark pill shown at the top centre of the player while a retry waits.
QString reconnectBannerText(const QString& label, int attempt, int maxAttempts,
                            std::chrono::milliseconds delay);

// The pill: a small turning white spinner and the text. Takes no pointer input.
class ReconnectBanner : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kTop = 74;

  explicit ReconnectBanner(QWidget* parent = nullptr);
  void showAttempt(const QString& label, int attempt, int maxAttempts, std::chrono::milliseconds delay);
  QString text() const { return label_->text(); }
  ProgressSpinner* spinner() const { return spinner_; }
  // Centres the pill 74 px below the top of the parent.
  void place();

 private:
  ProgressSpinner* spinner_;
  QLabel* label_;
};

}  // namespace torvane

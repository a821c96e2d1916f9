#pragma once

#include <QLabel>
#include <chrono>

namespace torvane {

// "Reconnecting 2/5 · 4s": a dark pill shown at the top centre of the player while a retry waits.
QString reconnectBannerText(const QString& label, int attempt, int maxAttempts,
                            std::chrono::milliseconds delay);

class ReconnectBanner : public QLabel {
  Q_OBJECT

 public:
  explicit ReconnectBanner(QWidget* parent = nullptr);
  void showAttempt(const QString& label, int attempt, int maxAttempts, std::chrono::milliseconds delay);
  // Centres the pill 74 px below the top of the parent.
  void place();
};

}  // namespace torvane

#include "player/widgets/reconnect_banner.h"

namespace torvane {

QString reconnectBannerText(const QString& label, int attempt, int maxAttempts,
                            std::chrono::milliseconds delay) {
  return QStringLiteral("%1 %2/%3 · %4s")
      .arg(label)
      .arg(attempt)
      .arg(maxAttempts)
      .arg(std::chrono::duration_cast<std::chrono::seconds>(delay).count());
}

ReconnectBanner::ReconnectBanner(QWidget* parent) : QLabel(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setStyleSheet(QStringLiteral(
      "QLabel{background:rgba(0,0,0,190);color:white;border-radius:18px;padding:8px 18px;font-weight:600;}"));
  hide();
}

void ReconnectBanner::showAttempt(const QString& label, int attempt, int maxAttempts,
                                  std::chrono::milliseconds delay) {
  setText(QStringLiteral("⟳  ") + reconnectBannerText(label, attempt, maxAttempts, delay));
  adjustSize();
  place();
  show();
  raise();
}

void ReconnectBanner::place() {
  if (QWidget* p = parentWidget()) move((p->width() - width()) / 2, 74);
}

}  // namespace torvane

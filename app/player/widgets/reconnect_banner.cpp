/*
 * Builds and places the pill that tells the user a retry is waiting. Each call to showAttempt
 * formats the text, fits the pill to it, centres it in the parent and brings it to the front. It
 * starts hidden and holds no timer, so the seconds shown change only with another call.
 */
#include "player/widgets/reconnect_banner.h"

#include <QHBoxLayout>

#include "core/screens/progress_spinner.h"

namespace torvane {

QString reconnectBannerText(const QString& label, int attempt, int maxAttempts,
                            std::chrono::milliseconds delay) {
  // The cast drops the fraction of a second: 4900 ms reads "4s" and 900 ms reads "0s".
  return QStringLiteral("%1 %2/%3 · %4s")
      .arg(label)
      .arg(attempt)
      .arg(maxAttempts)
      .arg(std::chrono::duration_cast<std::chrono::seconds>(delay).count());
}

ReconnectBanner::ReconnectBanner(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("reconnectBanner"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(
      QStringLiteral("#reconnectBanner{background:rgba(0,0,0,190);border-radius:18px;}"
                     "QLabel{color:white;font-weight:600;background:transparent;}"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 18, 8);
  row->setSpacing(10);
  spinner_ = new ProgressSpinner(16, 2, Qt::white, this);
  label_ = new QLabel(this);
  row->addWidget(spinner_);
  row->addWidget(label_);
  hide();
}

void ReconnectBanner::showAttempt(const QString& label, int attempt, int maxAttempts,
                                  std::chrono::milliseconds delay) {
  label_->setText(reconnectBannerText(label, attempt, maxAttempts, delay));
  // The size must be settled first, because place() centres with the current width: a 200 px pill
  // in an 800 px parent goes to x = 300.
  adjustSize();
  place();
  show();
  raise();
}

void ReconnectBanner::place() {
  if (QWidget* p = parentWidget()) move((p->width() - width()) / 2, kTop);
}

}  // namespace torvane

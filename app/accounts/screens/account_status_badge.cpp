#include "accounts/screens/account_status_badge.h"

namespace torvane {

AccountStatusBadge::AccountStatusBadge(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("AccountStatusBadge"));
  setAlignment(Qt::AlignCenter);
}

void AccountStatusBadge::setStatus(const QString& status, const QString& shown, const QColor& theme,
                                   int height) {
  active_ = status.compare(QLatin1String("active"), Qt::CaseInsensitive) == 0;
  color_ = active_ ? theme : QColor(0xFF, 0x52, 0x52);
  QColor tint = color_;
  tint.setAlphaF(0.16);
  setFixedHeight(height);
  setText((active_ ? QStringLiteral("✔ ") : QStringLiteral("⚠ ")) + shown);
  setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %2; border-radius: %3px;"
                               " padding: 0 14px; font-weight: 700;")
                    .arg(tint.name(QColor::HexArgb), color_.name(QColor::HexArgb))
                    .arg(height / 2));
}

}  // namespace torvane

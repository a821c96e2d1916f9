#pragma once

#include <QColor>
#include <QLabel>

namespace torvane {

// A pill with the account status: the theme colour and a check mark when the status is
// "active" (any case), red #FF5252 and an error mark otherwise.
class AccountStatusBadge : public QLabel {
  Q_OBJECT

 public:
  explicit AccountStatusBadge(QWidget* parent = nullptr);

  // `shown` is the translated status text.
  void setStatus(const QString& status, const QString& shown, const QColor& theme, int height);
  bool isActive() const { return active_; }
  QColor badgeColor() const { return color_; }

 private:
  bool active_ = false;
  QColor color_;
};

}  // namespace torvane

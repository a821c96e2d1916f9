#pragma once

#include <QColor>
#include <QWidget>

namespace torvane {

// A pill with the account status: the theme colour and a check-circle icon when the status is
// "active" (any case), red #FF5252 and an error icon otherwise; the icon at the start side.
class AccountStatusBadge : public QWidget {
  Q_OBJECT

 public:
  explicit AccountStatusBadge(QWidget* parent = nullptr);

  // `shown` is the translated status text.
  void setStatus(const QString& status, const QString& shown, const QColor& theme, int height);
  bool isActive() const { return active_; }
  QColor badgeColor() const { return color_; }
  QString text() const { return text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont textFont() const;
  int iconExtent() const { return height_ / 2; }

  bool active_ = false;
  QColor color_;
  QString text_;
  int height_ = 34;
};

}  // namespace torvane

#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <functional>
#include <optional>

namespace torvane {

// A small translucent pill with an icon and a bold white label (at most two lines, elided),
// as wide as its content. The whole pill is the tap target and runs `onTap`; without an action
// the chip is inert (no press feedback, no hand cursor).
class ChipButton : public QAbstractButton {
  Q_OBJECT

 public:
  ChipButton(const QString& label, const QIcon& icon, bool compact = false, std::function<void()> onTap = {},
             QWidget* parent = nullptr);

  void setOnTap(std::function<void()> onTap);
  bool isInteractive() const { return bool(onTap_); }

  void setIconColor(std::optional<QColor> color);
  bool isCompact() const { return compact_; }
  int iconExtent() const { return compact_ ? 16 : 18; }
  int fontPixelSize() const { return compact_ ? 12 : 13; }
  QMargins padding() const { return compact_ ? QMargins(10, 7, 10, 7) : QMargins(12, 9, 12, 9); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QFont labelFont() const;
  QStringList labelLines(int textWidth) const;

  bool compact_;
  std::function<void()> onTap_;
  std::optional<QColor> iconColor_;
  bool hovered_ = false;
};

}  // namespace torvane

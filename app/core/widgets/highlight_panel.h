#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

namespace torvane {

// A flat rounded panel (no shadow) whose fill and 1 px inner border show whether it is
// highlighted. Fill: the background colour when given, else the accent at 0.28 when
// highlighted, else white at 0.08. Border: the accent at 0.75 when highlighted, else white at
// 0.10 (also with a background colour). The child fills the panel.
class HighlightPanel : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kDefaultAccent{0x6D, 0x0B, 0x07};

  explicit HighlightPanel(QWidget* child = nullptr, double radius = 12, QWidget* parent = nullptr);

  void setChild(QWidget* child);
  QWidget* child() const { return child_; }
  void setRadius(double radius);
  double radius() const { return radius_; }
  void setBackgroundColor(std::optional<QColor> color);
  void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }
  void setAccentColor(const QColor& color);

  QColor fillColor() const;
  QColor borderColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* child_ = nullptr;
  double radius_;
  std::optional<QColor> background_;
  bool highlighted_ = false;
  QColor accent_ = kDefaultAccent;
};

}  // namespace torvane

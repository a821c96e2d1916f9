/*
 * Wraps one child widget in a rounded panel whose fill and border follow the highlight state. The
 * setters store a value and request a repaint, and paintEvent works out the colours from the
 * stored values.
 */
#include "core/widgets/highlight_panel.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/widgets/theme.h"

namespace torvane {

HighlightPanel::HighlightPanel(QWidget* child, double radius, QWidget* parent)
    : QWidget(parent), radius_(radius) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setChild(child);
}

void HighlightPanel::setChild(QWidget* child) {
  if (child_ == child) return;
  if (child_) {
    // Leaves the layout at once but is deleted from the event loop, since the old child may be the
    // sender of the signal that led here.
    layout()->removeWidget(child_);
    child_->deleteLater();
  }
  child_ = child;
  if (child_) layout()->addWidget(child_);
}

void HighlightPanel::setRadius(double radius) {
  radius_ = radius;
  update();
}

void HighlightPanel::setBackgroundColor(std::optional<QColor> color) {
  background_ = std::move(color);
  update();
}

void HighlightPanel::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  update();
}

void HighlightPanel::setAccentColor(const QColor& color) {
  accent_ = color;
  update();
}

QColor HighlightPanel::fillColor() const {
  // An explicit background wins over the highlight, so such a panel shows highlighting by its
  // border alone.
  if (background_) return *background_;
  return highlighted_ ? withAlpha(accent_, 0.28) : withAlpha(Qt::white, 0.08);
}

QColor HighlightPanel::borderColor() const {
  return highlighted_ ? withAlpha(accent_, 0.75) : withAlpha(Qt::white, 0.10);
}

void HighlightPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The border is drawn inside the outline: the path is inset by half the pen width.
  const QRectF outer = QRectF(rect());
  QPainterPath shape;
  shape.addRoundedRect(outer, radius_, radius_);
  painter.fillPath(shape, fillColor());
  painter.setPen(QPen(borderColor(), 1.0));
  painter.setBrush(Qt::NoBrush);
  const double inset = 0.5;
  // The radius shrinks with the inset so both curves stay parallel: 12 becomes 11.5, and 0 stays 0
  // instead of going negative.
  const double r = std::max(0.0, radius_ - inset);
  painter.drawRoundedRect(outer.adjusted(inset, inset, -inset, -inset), r, r);
}

}  // namespace torvane

/*
 * Builds a frameless dialog with a heading, a message and two buttons, and paints its own rounded
 * body. Each button ends it through done() with its own code. Those codes, 2 and 3, differ from
 * QDialog's Rejected (0) and Accepted (1), so the caller can tell a button from a dismissal.
 */
#include "titles/screens/continue_watching_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace torvane {

ContinueWatchingDialog::ContinueWatchingDialog(const QString& title, const QString& message,
                                               const QString& startOver, const QString& resume,
                                               const QColor& accent, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ContinueWatchingDialog"));
  setWindowFlag(Qt::FramelessWindowHint);
  // Leaves the window's corners see-through; the visible body is then only what paintEvent draws.
  setAttribute(Qt::WA_TranslucentBackground);
  setMinimumWidth(420);
  // The labels and buttons are created without a parent; the dialog becomes their owner once they
  // are in this layout or one nested in it.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 22, 24, 18);
  column->setSpacing(14);
  auto* heading = new QLabel(title);
  heading->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 900;"));
  column->addWidget(heading);
  auto* body = new QLabel(message);
  body->setWordWrap(true);
  body->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8); font-size: 14px;"));
  column->addWidget(body);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  startOver_ = new QPushButton(startOver);
  startOver_->setObjectName(QStringLiteral("ContinueStartOver"));
  startOver_->setFlat(true);
  startOver_->setStyleSheet(
      QStringLiteral("QPushButton { color: %1; font-weight: bold; padding: 8px 14px; }").arg(accent.name()));
  connect(startOver_, &QPushButton::clicked, this, [this] { done(kStartOver); });
  actions->addWidget(startOver_);
  continue_ = new QPushButton(resume);
  continue_->setObjectName(QStringLiteral("ContinueResume"));
  // Picks the readable label colour: an accent of (205, 174, 80) has lightness (205 + 80) / 2 /
  // 255, about 0.56, so its label is black.
  const bool darkAccent = accent.lightnessF() < 0.5;
  continue_->setStyleSheet(
      QStringLiteral("QPushButton { background: %1; color: %2; font-weight: bold; border-radius: 18px;"
                     " padding: 8px 18px; }")
          .arg(accent.name(), darkAccent ? QStringLiteral("white") : QStringLiteral("black")));
  connect(continue_, &QPushButton::clicked, this, [this] { done(kContinue); });
  actions->addWidget(continue_);
  column->addLayout(actions);
}

void ContinueWatchingDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(21, 21, 21));
  p.drawRoundedRect(QRectF(rect()), 18, 18);
}

}  // namespace torvane

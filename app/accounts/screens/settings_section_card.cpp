/*
 * Lays out a settings section as a row of icon and texts above a control supplied by the caller,
 * and paints the translucent rounded panel behind them. Both labels start out empty; setTexts()
 * fills them and can be called again to replace the wording.
 */
#include "accounts/screens/settings_section_card.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

namespace torvane {

SettingsSectionCard::SettingsSectionCard(Icon icon, const QColor& color, QWidget* control,
                                         QWidget* parent)
    : QWidget(parent), control_(control) {
  setObjectName(QStringLiteral("SettingsSectionCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 18);
  column->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(14);
  auto* disc = new QLabel;
  disc->setObjectName(QStringLiteral("SettingsSectionIcon"));
  disc->setFixedSize(42, 42);
  disc->setAlignment(Qt::AlignCenter);
  disc->setPixmap(iconPixmap(icon, 22, color));
  // An alpha of 0.18 becomes 2e in the #AARRGGBB form, which keeps the disc translucent; the 21 px
  // radius is half the 42 px side and makes it round.
  QColor tint = color;
  tint.setAlphaF(0.18);
  disc->setStyleSheet(QStringLiteral("background: %1; border-radius: 21px;").arg(tint.name(QColor::HexArgb)));
  head->addWidget(disc, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(3);
  title_ = new QLabel;
  title_->setStyleSheet(QStringLiteral("color: white; font-size: 17px; font-weight: 700;"));
  explanation_ = new QLabel;
  explanation_->setWordWrap(true);
  explanation_->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 13px;"));
  texts->addWidget(title_);
  texts->addWidget(explanation_);
  head->addLayout(texts, 1);
  column->addLayout(head);
  // Adding the control to the layout makes it a child of the card, which then deletes it.
  column->addWidget(control_);
}

void SettingsSectionCard::setTexts(const QString& title, const QString& explanation) {
  title_->setText(title);
  explanation_->setText(explanation);
  // A hidden label takes no room in the layout.
  explanation_->setVisible(!explanation.isEmpty());
}

QString SettingsSectionCard::title() const {
  return title_->text();
}

void SettingsSectionCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(255, 255, 255, 12));
  p.setPen(QPen(QColor(255, 255, 255, 22), 1));
  // The half-pixel inset centres the 1 px outline on whole pixels, so it stays sharp and
  // unclipped.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}

}  // namespace torvane

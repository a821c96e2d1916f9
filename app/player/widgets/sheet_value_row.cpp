/*
 * Lays out a translated label and an optional value side by side. The label is looked up again
 * from its key whenever the widget's locale changes, while the value is shown as the caller passed
 * it and must be set anew if it depends on the language.
 */
#include "player/widgets/sheet_value_row.h"

#include <QEvent>
#include <QHBoxLayout>

#include "core/translations.h"
#include "core/widgets/theme.h"

namespace torvane {

SheetValueRow::SheetValueRow(QString labelKey, std::optional<QString> value, QWidget* parent)
    : QWidget(parent), labelKey_(std::move(labelKey)) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  QFont bold = Theme::current().font();
  bold.setPixelSize(16);
  bold.setBold(true);
  label_ = new QLabel(this);
  value_ = new QLabel(this);
  for (QLabel* l : {label_, value_}) l->setFont(bold);
  label_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  value_->setStyleSheet(
      QStringLiteral("color: %1; background: transparent;").arg(Theme::current().colors().seed.name()));
  row->addWidget(label_);
  row->addWidget(value_);
  // The stretch takes the spare width, so the value stays next to the label.
  row->addStretch(1);
  setValue(std::move(value));
  retranslate();
}

// No value hides the label widget, while an empty string leaves it visible without text. A row can
// thus be built with an empty value and filled later.
void SheetValueRow::setValue(std::optional<QString> value) {
  value_->setText(value.value_or(QString()));
  value_->setVisible(value.has_value());
}

void SheetValueRow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) retranslate();
  QWidget::changeEvent(event);
}

void SheetValueRow::retranslate() {
  label_->setText(Translations::of(locale()).translate(labelKey_));
}

}  // namespace torvane

#pragma once

#include <QLabel>
#include <QWidget>
#include <optional>

namespace torvane {

// A row of the subtitle-style sheet: the bold white label (a translation key, re-read on
// language change) and, when given, the value beside it in bold accent colour.
class SheetValueRow : public QWidget {
  Q_OBJECT

 public:
  explicit SheetValueRow(QString labelKey, std::optional<QString> value = std::nullopt,
                         QWidget* parent = nullptr);

  void setValue(std::optional<QString> value);
  QString labelText() const { return label_->text(); }
  // Empty when the row has no value.
  QString valueText() const { return !value_->isHidden() ? value_->text() : QString(); }
  QLabel* valueLabel() const { return value_; }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void retranslate();
  QString labelKey_;
  QLabel* label_;
  QLabel* value_;
};

}  // namespace torvane

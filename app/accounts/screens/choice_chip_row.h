#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

namespace torvane {

class ScrollRail;

// A chip's label and the value it stands for.
struct ChoiceOption {
  QString label;
  QString value;
};

// One row of choice chips in a scroll rail. The selected chip is filled with the accent colour
// and carries a check mark; a tap reports its value, also when it is already selected.
class ChoiceChipRow : public QWidget {
  Q_OBJECT

 public:
  ChoiceChipRow(QList<ChoiceOption> options, const QString& selected, const QColor& accent, int height,
                std::function<void(const QString&)> onSelected, QWidget* parent = nullptr);

  void setSelected(const QString& value);
  QString selected() const { return selected_; }
  // The chip of a value, null when there is none.
  QPushButton* chip(const QString& value) const;
  QStringList labels() const;
  // The label of the chip shown as selected, empty when none is.
  QString selectedLabel() const;

 private:
  void restyle();

  QList<ChoiceOption> options_;
  QList<QPushButton*> chips_;
  QString selected_;
  QColor accent_;
};

}  // namespace torvane

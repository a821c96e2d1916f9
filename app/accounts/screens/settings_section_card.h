#pragma once

#include <QColor>
#include <QWidget>

#include "core/widgets/icons.h"

class QLabel;

namespace torvane {

// One settings section: an icon in a tinted disc, the title, an optional explanation and the
// section's control below them.
class SettingsSectionCard : public QWidget {
  Q_OBJECT

 public:
  SettingsSectionCard(Icon icon, const QColor& color, QWidget* control, QWidget* parent = nullptr);

  void setTexts(const QString& title, const QString& explanation);
  QString title() const;
  QWidget* control() const { return control_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* title_;
  QLabel* explanation_;
  QWidget* control_;
};

}  // namespace torvane

#pragma once

#include <QColor>
#include <QWidget>

#include "core/translations.h"

class QLabel;

namespace torvane {

// Shown when no channel has an archive or the search matches none.
class ReplayEmptyView : public QWidget {
  Q_OBJECT

 public:
  explicit ReplayEmptyView(QWidget* parent = nullptr);

  void setContent(const QColor& theme, const Translations& texts);
  QString titleText() const;
  QString hintText() const;

 private:
  QLabel* icon_;
  QLabel* title_;
  QLabel* hint_;
};

}  // namespace torvane

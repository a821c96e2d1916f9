#pragma once

#include <QWidget>

#include "core/translations.h"

namespace torvane {

// Base of the routed screens: `retranslate()` runs whenever the locale in effect changes (the
// app language changed, or the screen was placed in the routed area); the screen re-reads all
// its texts there from `texts()`. Call retranslate() once at the end of the constructor.
class Screen : public QWidget {
  Q_OBJECT

 public:
  explicit Screen(QWidget* parent = nullptr);

  // The texts in the language of the locale in effect for this screen.
  Translations texts() const { return Translations::of(locale()); }
  bool isArabic() const { return usesArabic(locale()); }

 protected:
  virtual void retranslate() {}
  void changeEvent(QEvent* event) override;
};

}  // namespace torvane

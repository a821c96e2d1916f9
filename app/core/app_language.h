#pragma once

#include <QObject>
#include <QString>

namespace torvane {

// The process-wide interface language code ("en" until set). The root turns it into the routed
// area's locale and direction; the settings screen sets it when the user picks a language.
class AppLanguage : public QObject {
  Q_OBJECT

 public:
  QString value() const { return value_; }
  // Stores the code as it is given (an unknown code shows English); tells the listeners when
  // the value changes.
  void set(const QString& code);

 Q_SIGNALS:
  void changed(const QString& code);

 private:
  friend AppLanguage& appLanguage();
  AppLanguage() = default;
  QString value_ = QStringLiteral("en");
};

// The one notifier, created on first use. UI thread only.
AppLanguage& appLanguage();

class PreferencesStore;

// Sets appLanguage from `settings_language`, or to "en" when the key is absent.
void restoreSavedLanguage(PreferencesStore& preferences);

}  // namespace torvane

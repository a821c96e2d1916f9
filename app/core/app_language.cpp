/*
 * Keeps the language code in one process-wide object that signals real changes; startup restores
 * the saved code through the same setter.
 */
#include "core/app_language.h"

#include "core/preference_keys.h"
#include "platform/preferences_store.h"

namespace torvane {

void AppLanguage::set(const QString& code) {
  if (code == value_) return;
  // Stored before the signal, so listeners reading value() get the new code.
  value_ = code;
  Q_EMIT changed(value_);
}

AppLanguage& appLanguage() {
  static AppLanguage* language = new AppLanguage;  // lives for the whole run
  return *language;
}

void restoreSavedLanguage(PreferencesStore& preferences) {
  appLanguage().set(preferences.getString(PreferenceKeys::settingsLanguage).value_or(QStringLiteral("en")));
}

}  // namespace torvane

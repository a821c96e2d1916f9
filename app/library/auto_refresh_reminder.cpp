/*
 * Decides from two stored preferences, the chosen period and the time of the last prompt, whether
 * a reminder is due at the clock's present time. takeAutoRefreshPrompt joins the check and the
 * recording, so a second call within the period answers false if the time was stored.
 */
#include "library/auto_refresh_reminder.h"

#include <QDebug>

#include "core/preference_keys.h"
#include "platform/clock.h"
#include "platform/preferences_store.h"

namespace torvane {

std::optional<qint64> autoRefreshPeriodMs(const QString& setting) {
  constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
  if (setting == QLatin1String("daily")) return kDayMs;
  if (setting == QLatin1String("3_days")) return 3 * kDayMs;
  if (setting == QLatin1String("weekly")) return 7 * kDayMs;
  return std::nullopt;
}

bool isAutoRefreshDue(const PreferencesStore& store, const Clock& now) {
  const auto period = autoRefreshPeriodMs(
      store.getString(PreferenceKeys::settingsAutoRefresh).value_or(QStringLiteral("disabled")));
  if (!period) return false;
  // A missing time reads as 0, which counts as never prompted and so as due.
  const qint64 last = store.getInt(PreferenceKeys::settingsLastRefreshPromptAt).value_or(0);
  const qint64 nowMs = now.nowMs();
  // The stored time is any whole number a preferences file held: compared, never subtracted.
  const bool stampAhead = last > nowMs + kAutoRefreshStampToleranceMs;
  // Subtracting the period from the present time stays in range, whereas subtracting an extreme
  // stored value could overflow. With "daily", a prompt exactly 86,400,000 ms ago is due.
  return last == 0 || last <= nowMs - *period || stampAhead;
}

void recordAutoRefreshPrompt(PreferencesStore& store, const Clock& now) {
  if (!store.setInt(PreferenceKeys::settingsLastRefreshPromptAt, now.nowMs()))
    qWarning().noquote()
        << "Auto-refresh reminder: the prompt time could not be stored: PreferencesWriteError";
}

bool takeAutoRefreshPrompt(PreferencesStore& store, const Clock& now) {
  if (!isAutoRefreshDue(store, now)) return false;
  recordAutoRefreshPrompt(store, now);
  return true;
}

}  // namespace torvane

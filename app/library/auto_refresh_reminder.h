#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace torvane {

class Clock;
class PreferencesStore;

// The period of the auto-refresh reminder setting: "daily" 1 day, "3_days" 3 days, "weekly"
// 7 days; none for "disabled" and any other value.
std::optional<qint64> autoRefreshPeriodMs(const QString& setting);

// A prompt stamp further ahead than this counts as due: after the clock was set back, the stamp
// would otherwise silence the reminder for as long as the clock was off, while a small step
// must not prompt right after the settings screen stamped the time.
inline constexpr qint64 kAutoRefreshStampToleranceMs = 60 * 1000;

// Whether the home screen should offer a catalogue refresh now. When the reminder is due (on and
// never prompted, at least one period since the last prompt, or a stamp more than a minute in
// the future), records now as the time of the prompt (settings_last_refresh_prompt_at, whole
// milliseconds) before answering true.
// A stamp that cannot be stored is logged; the reminder is still offered (and may come again).
bool takeAutoRefreshPrompt(PreferencesStore& prefs, const Clock& clock);

// The two halves of takeAutoRefreshPrompt: whether the reminder is due, and recording now as the
// time of the prompt (logged when it cannot be stored).
bool isAutoRefreshDue(const PreferencesStore& prefs, const Clock& clock);
void recordAutoRefreshPrompt(PreferencesStore& prefs, const Clock& clock);

}  // namespace torvane

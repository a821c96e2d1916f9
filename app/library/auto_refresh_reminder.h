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

// Whether the home screen should offer a catalogue refresh now. When the reminder is due (on and
// never prompted, or at least one period since the last prompt), records now as the time of the
// prompt (settings_last_refresh_prompt_at, whole milliseconds) before answering true.
// A stamp that cannot be stored is logged; the reminder is still offered (and may come again).
bool takeAutoRefreshPrompt(PreferencesStore& prefs, const Clock& clock);

}  // namespace torvane

#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "library/replay/archive_programme.h"
#include "platform/json.h"

namespace torvane {

// A provider colour as 0xAARRGGBB: trimmed, every "#", "0x" and "0X" removed, six digits made
// opaque, read as hexadecimal; none for no value, an empty text or one that is no number.
std::optional<quint32> parseProviderColor(const Json* value);

// The stream server of the catch-up screen: the active host when present and not empty, else
// the player-API address when present (even empty), else the account's address; normalised.
QString replayServerAddress(const std::optional<QString>& activeHost,
                            const std::optional<QString>& playerApiUrl, const std::optional<QString>& dnsUrl);

// Whole minutes since the start of the hour over a 300-minute window, in [0, 1].
double replayNowFraction(const QDateTime& clockNow);

// Whether the system's short time format is a 24-hour one.
bool systemUses24HourClock();
// The hour and minute in the language's form, with a 24-hour or a 12-hour clock.
QString formatTimeOfDay(const QTime& time, const QLocale& locale, bool use24Hour);
// "start - end" as times of day; empty when either is absent.
QString formatProgrammeTimeRange(const ArchiveProgramme& programme, const QLocale& locale, bool use24Hour);

}  // namespace torvane

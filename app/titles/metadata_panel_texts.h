#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/json.h"
#include "titles/metadata_details.h"

namespace torvane {

// The fixed English/Arabic text pairs of the metadata panels and the browse screen.
QString panelText(bool arabic, const char* english, const char* arabicText);

// The fact lines of a details record ("Label: value"), each under its condition.
QStringList metadataFactLines(const MetadataDetails& details, const QString& directorFallback, bool arabic);

// A cast entry's or genre's id when it is a number (17.0 gives 17); none for text or absent.
std::optional<qint64> numericId(const Json& entry);

// The logo box height for a title font size (none: 30): clamp(size × 2.4, 64, 108).
double titleLogoHeight(std::optional<double> fontSize);

}  // namespace torvane

#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "platform/json.h"

namespace torvane {

// The image origin followed by "/t/p/", the size and the path, when the path is text that starts
// with "/" but not with "//"; none otherwise, and none without an image origin.
std::optional<QString> metadataImageUrl(const Json& path, QStringView size, const QString& imageOrigin);

}  // namespace torvane

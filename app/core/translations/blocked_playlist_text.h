#pragma once

#include <QString>

namespace torvane {

// The message of a playlist switch refused because that account's subscription is not active,
// in an interface language (English for any other code).
QString blockedPlaylistText(const QString& languageCode);

}  // namespace torvane

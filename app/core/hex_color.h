#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace torvane {

// A provider colour text as 0xAARRGGBB, or none. Every "#" is removed and the rest trimmed; six
// characters get an opaque "FF" in front; the text is then read as a base-16 number (a sign is
// allowed, a "0x" prefix is not) whose low 32 bits are alpha, red, green and blue. So "#FF3008"
// is opaque, "80FFFFFF" half transparent, "0xFF3008" none and "FFF" a transparent 0x00000FFF.
// UI code turns the value into a colour with QColor::fromRgba.
std::optional<quint32> parseHexColor(const std::optional<QString>& text);

}  // namespace torvane

#pragma once

// A colour as the platform passes it: 0x00BBGGRR, so 255 is pure red.

#include <cstdint>

class QColor;

namespace platform {

using OleColor = std::uint32_t;
OleColor toOleColor(const QColor& color);
QColor fromOleColor(OleColor color);

} // namespace platform

#pragma once

// 1440 twips to the inch. Windows convert with the screen's logical DPI, pages with the printer's resolution.

#include <QtGlobal>

#include <cmath>

class QPaintDevice;

namespace platform {

constexpr int kTwipsPerInch = 1440;

inline int twipsToPixels(double twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}
inline int pixelsToTwips(double pixels, double dpi) {
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

// The screen's logical DPI, horizontal and vertical.
double screenDpiX();
double screenDpiY();

} // namespace platform

/*
 * Packs a colour's channels into one number and back; alpha is dropped, so pure blue becomes
 * 0xFF0000 and returns opaque.
 */
#include "platform/runtime/OleColor.h"

#include <QColor>

namespace platform {

OleColor toOleColor(const QColor& color) {
    return static_cast<OleColor>(color.red()) | (static_cast<OleColor>(color.green()) << 8) |
           (static_cast<OleColor>(color.blue()) << 16);
}

QColor fromOleColor(OleColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

} // namespace platform

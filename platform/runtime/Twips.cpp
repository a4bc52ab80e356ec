/*
 * Reads the primary screen's logical DPI along each axis, and answers 96 where there is no primary
 * screen.
 */
#include "platform/runtime/Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

double screenDpiX() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

double screenDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace platform

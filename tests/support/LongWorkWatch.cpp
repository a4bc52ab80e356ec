/*
 * Saves the long-work timing, zeroes it on request until destruction, and samples the window title
 * from a zero-interval timer.
 */
#include "support/LongWorkWatch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace testsupport {

LongWorkWatch::LongWorkWatch(QWidget* window, bool longAtOnce) : saved_(platform::LongWork::timing()) {
    if (longAtOnce)
        platform::LongWork::setTiming({0, 0, 0});
    QObject::connect(&timer_, &QTimer::timeout, [this, window] {
        if (midway_.isEmpty())
            midway_ = window->windowTitle();
    });
    timer_.start(0);
}

LongWorkWatch::~LongWorkWatch() {
    platform::LongWork::setTiming(saved_);
}

void LongWorkWatch::typeInto(QWidget* target) {
    // The event queue takes ownership of the posted event, so it must come from new.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
}

} // namespace testsupport

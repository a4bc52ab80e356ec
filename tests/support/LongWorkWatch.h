#pragma once

// Long work made long at once: while a watch lives, every piece of long work shows its progress and lets the
// event loop run at each of its steps, so a test sees what a user sees during a long command without waiting
// for one. The watch records the window's title the first time the event loop runs meanwhile; made with
// longAtOnce false it only records, and the work keeps its usual timing.

#include "platform/runtime/LongWork.h"

#include <QString>
#include <QTimer>

class QWidget;

namespace testsupport {

class LongWorkWatch {
public:
    explicit LongWorkWatch(QWidget* window, bool longAtOnce = true);
    ~LongWorkWatch(); // the usual timing comes back
    LongWorkWatch(const LongWorkWatch&) = delete;
    LongWorkWatch& operator=(const LongWorkWatch&) = delete;

    // A key press waiting for target, as if typed while the command runs.
    static void typeInto(QWidget* target);

    // The window's title when the event loop first ran while the watch lived; empty if it never ran.
    QString midway() const { return midway_; }

private:
    platform::LongWork::Timing saved_;
    QTimer timer_;
    QString midway_;
};

} // namespace testsupport

#pragma once

// Work that may run long on the GUI thread: between its steps the windows repaint while the user's keys
// and clicks are let go, and once the work has taken longer than half a second the window's title shows how
// far it has come. Work that ends sooner looks as it did before.

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace platform {

class LongWork {
public:
    // what: the title's word for the work, such as "Opening".
    LongWork(QWidget* window, QString what);
    ~LongWork(); // the window's own title comes back
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // done: how much of the work is behind, from 0 to 1. Cheap enough to call often.
    void step(double done);
    // One share of the work, [from, to] of the whole, stepped by its own progress from 0 to 1.
    std::function<void(double done)> part(double from, double to);
    // The user has answered a dialog: the time that took is not the work's, so the half second starts
    // again (a title already shown stays until the next step).
    void waited();

    struct Timing {
        int repaintAfterMs = 100; // before this the work has not yet started to keep anyone waiting
        int titleAfterMs = 500;
        int repaintEveryMs = 50;
    };
    // Tests make the work look long at once.
    static void setTiming(const Timing& timing);
    static Timing timing();

private:
    QPointer<QWidget> window_;
    QString what_;
    QString ownTitle_;
    QString shownTitle_;
    QElapsedTimer clock_;
    qint64 lastRepaint_ = -1;
};

} // namespace platform

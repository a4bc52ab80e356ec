#include "platform/runtime/LongWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {
// Eats the user's input, and a request to close a window, while work runs: nothing is typed into a document
// that is being changed, and no command starts inside another.
class InputEater : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            event->ignore();
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

LongWork::Timing& currentTiming() {
    static LongWork::Timing timing;
    return timing;
}
} // namespace

void LongWork::setTiming(const Timing& timing) {
    currentTiming() = timing;
}

LongWork::Timing LongWork::timing() {
    return currentTiming();
}

LongWork::LongWork(QWidget* window, QString what) : window_(window), what_(std::move(what)) {
    if (window_)
        ownTitle_ = window_->windowTitle();
    clock_.start();
}

LongWork::~LongWork() {
    // Only the title this work put up goes: one the work itself set stays.
    if (window_ && !shownTitle_.isEmpty() && window_->windowTitle() == shownTitle_)
        window_->setWindowTitle(ownTitle_);
}

std::function<void(double)> LongWork::part(double from, double to) {
    return [this, from, to](double done) { step(from + (to - from) * std::clamp(done, 0.0, 1.0)); };
}

void LongWork::waited() {
    clock_.restart();
    lastRepaint_ = -1;
}

void LongWork::step(double done) {
    const Timing timing = currentTiming();
    const qint64 elapsed = clock_.elapsed();
    if (elapsed < timing.repaintAfterMs ||
        (lastRepaint_ >= 0 && elapsed - lastRepaint_ < timing.repaintEveryMs))
        return;
    lastRepaint_ = elapsed;
    if (window_ && elapsed >= timing.titleAfterMs) {
        const int percent = static_cast<int>(std::floor(std::clamp(done, 0.0, 1.0) * 100));
        shownTitle_ = QStringLiteral("%1 %2% - %3").arg(what_).arg(percent).arg(ownTitle_);
        window_->setWindowTitle(shownTitle_);
    }
    // The windows paint what they show meanwhile; keys and clicks are let go.
    InputEater eater;
    QCoreApplication::instance()->installEventFilter(&eater);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&eater);
}

} // namespace platform

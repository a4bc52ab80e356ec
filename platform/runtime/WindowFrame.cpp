#include "platform/runtime/WindowFrame.h"

#ifdef ZENDRY_HAVE_XCB
#include "platform/runtime/x11/WindowManagerFrame.h"
#endif

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace platform {

#ifndef ZENDRY_HAVE_XCB
namespace x11 {
class WindowEvents {};
} // namespace x11
#endif

namespace {

constexpr Qt::WindowStates kNotNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

// The frame the window manager gave the last window it framed: the best guess for one not framed yet.
QMargins lastFrame;

bool onX11() {
#ifdef ZENDRY_HAVE_XCB
    return x11::active();
#else
    return false;
#endif
}

#ifdef ZENDRY_HAVE_XCB
// The window manager counts in device pixels, the widgets in logical ones.
int logical(int device, qreal ratio) {
    return int(std::lround(device / ratio));
}
QMargins logical(const QMargins& m, qreal ratio) {
    return QMargins(logical(m.left(), ratio), logical(m.top(), ratio), logical(m.right(), ratio),
                    logical(m.bottom(), ratio));
}
QRect logical(const QRect& r, qreal ratio) {
    return QRect(logical(r.x(), ratio), logical(r.y(), ratio), logical(r.width(), ratio),
                 logical(r.height(), ratio));
}

// Before the first map a window manager that publishes extents answers the request for them in a moment;
// waiting that long saves the window a visible jump. A slower answer is applied when it comes.
constexpr int kExtentsWaitMs = 250;
#endif

} // namespace

WindowFrame::WindowFrame(QWidget* window)
    : QObject(window), window_(window), margins_(lastFrame), normalMargins_(lastFrame) {
    setObjectName(QStringLiteral("windowFrame"));
    window->installEventFilter(this);
}

WindowFrame::~WindowFrame() = default;

QRect WindowFrame::geometry() const {
    if (requested_)
        return *requested_;
    if (!window_)
        return QRect();
    // Qt takes in the window manager's reports after this does, and may drop one among several.
    if (lastInterior_ && window_->isVisible())
        return lastInterior_->marginsAdded(margins_);
    return window_->geometry().marginsAdded(margins_);
}

QRect WindowFrame::normalGeometry() const {
    if (requested_)
        return *requested_;
    if (!window_)
        return QRect();
    if (!(window_->windowState() & kNotNormal))
        return geometry();
    // Qt's record of the normal place is taken when it learns of the new state, which may be after the
    // window manager has already resized the window; the place last reported while the window was shown
    // normal is certain.
    if (normalInterior_)
        return normalInterior_->marginsAdded(normalMargins_);
    return window_->normalGeometry().marginsAdded(normalMargins_);
}

QSize WindowFrame::minimumSize() const {
    if (!window_)
        return QSize();
    return window_->minimumSize().expandedTo(window_->minimumSizeHint()).grownBy(margins_);
}

void WindowFrame::setGeometry(const QRect& frame) {
    if (!window_)
        return;
    // The interior cannot go below the window's minimum or above its maximum; asking for that would wait
    // for a place the window never takes.
    const QSize interior =
        frame.size().shrunkBy(margins_).expandedTo(window_->minimumSize()).boundedTo(window_->maximumSize());
    requested_ = QRect(frame.topLeft(), interior.grownBy(margins_));
    apply();
}

void WindowFrame::apply() {
    if (!window_ || !requested_)
        return;
    // Placing a maximized or minimized window would take it out of that state; it stands where that put it.
    if (window_->windowState() & kNotNormal) {
        requested_.reset();
        return;
    }
    // The window manager has not restored it yet: it is placed once it has, and reads as placed till then.
    if (!shownNormal_)
        return;
    const QRect interior = requested_->marginsRemoved(margins_);
    window_->setGeometry(interior);
    if (!onX11()) {
        requested_.reset();
        return;
    }
#ifdef ZENDRY_HAVE_XCB
    // After a late report of an old size the widget and its native window disagree about the size, and the
    // widget asks only for a move; the native window is asked for the whole place.
    if (QWindow* handle = window_->windowHandle())
        handle->setGeometry(interior);
    // Where it will stand shown normal, also if its notice of getting there is lost among later ones.
    normalInterior_ = interior;
    // A move or resize reported with this sequence number or a later one, to another place than the window
    // had, answers the request.
    interiorAtRequest_ = lastInterior_;
    if (marginsKnown_ && window_->internalWinId())
        answerAfter_ = x11::sequenceNow();
    else
        answerAfter_.reset();
#endif
}

void WindowFrame::aboutToShow() {
    if (!window_ || !onX11())
        return;
#ifdef ZENDRY_HAVE_XCB
    const WId id = window_->winId();
    if (!events_) {
        QPointer<QWidget> window = window_;
        x11::WindowHandlers handlers;
        handlers.window = [window] { return window ? window->internalWinId() : WId(0); };
        // Queued, so that Qt has taken in the same event before the window is placed again.
        handlers.extentsChanged = [this] {
            QMetaObject::invokeMethod(
                this, [this] { extentsChanged(); }, Qt::QueuedConnection);
        };
        handlers.stateChanged = [this] {
            shownNormal_ = window_ && x11::shownNormal(window_->internalWinId());
            if (shownNormal_ && requested_)
                QMetaObject::invokeMethod(
                    this, [this] { apply(); }, Qt::QueuedConnection);
        };
        handlers.configured = [this](quint32 sequence, const QRect& interior) {
            if (window_)
                configured(sequence, logical(interior, window_->devicePixelRatio()));
        };
        events_ = std::make_unique<x11::WindowEvents>(std::move(handlers));
    }
    managerPublishes_ = x11::managerPublishesFrameExtents(id);
    shownNormal_ = x11::shownNormal(id);
    readMargins();
    if (managerPublishes_ && !marginsKnown_) {
        x11::requestFrameExtents(id);
        if (x11::waitForFrameExtents(id, kExtentsWaitMs))
            readMargins();
    }
    if (marginsKnown_)
        lastFrame = margins_;
    if (requested_)
        apply();
#endif
}

void WindowFrame::readMargins() {
    if (!window_)
        return;
#ifdef ZENDRY_HAVE_XCB
    if (managerPublishes_) {
        const std::optional<QMargins> extents = x11::frameExtents(window_->internalWinId());
        marginsKnown_ = extents.has_value();
        if (extents) {
            margins_ = logical(*extents, window_->devicePixelRatio());
            if (x11::shownNormal(window_->internalWinId()))
                normalMargins_ = margins_;
        }
        return;
    }
#endif
    // Without a window manager that says, Qt reads the frame from the window tree; no frame reads as none.
    if (const QWindow* handle = window_->windowHandle())
        margins_ = handle->frameMargins();
    normalMargins_ = margins_;
    marginsKnown_ = true;
}

void WindowFrame::extentsChanged() {
    readMargins();
    if (!marginsKnown_)
        return;
    lastFrame = margins_;
    apply();
}

void WindowFrame::configured(quint32 sequence, const QRect& interior) {
    lastInterior_ = interior;
    if (!shownNormal_)
        return;
    normalInterior_ = interior;
    if (!window_ || !requested_)
        return;
    if (!managerPublishes_) {
        const QMargins before = margins_;
        readMargins();
        if (margins_ != before) {
            QMetaObject::invokeMethod(
                this, [this] { apply(); }, Qt::QueuedConnection);
            return;
        }
    }
    if (!marginsKnown_ || !answerAfter_)
        return;
    // The window manager may report where the window stood before it took the request in; a report of a new
    // place after the request is its answer, also where it placed the window otherwise than asked.
    const bool answered = qint32(sequence - *answerAfter_) >= 0 && interior != interiorAtRequest_;
    if (answered || interior == requested_->marginsRemoved(margins_))
        requested_.reset();
}

bool WindowFrame::eventFilter(QObject* watched, QEvent* event) {
    // Once the window is maximized or minimized, by the program or the user, it stands where that put it.
    if (watched == window_ && event->type() == QEvent::WindowStateChange &&
        (window_->windowState() & kNotNormal))
        requested_.reset();
    return QObject::eventFilter(watched, event);
}

} // namespace platform

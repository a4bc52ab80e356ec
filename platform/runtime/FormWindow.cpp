/*
 * Offers a form's placement, state and visibility in twips on top of a QWidget and its
 * WindowFrame, which work in pixels. Getters read the frame's geometry and convert it by the
 * screen's resolution on that axis; setters change one value of that geometry and hand the whole
 * rectangle back through setFrame. The widgets are held by QPointer, and each access goes through
 * checked() or frame(), so a call on a destroyed window raises a Failure instead of following a
 * dangling pointer.
 */
#include "platform/runtime/FormWindow.h"

#include "platform/runtime/Failure.h"
#include "platform/runtime/Twips.h"
#include "platform/runtime/WindowFrame.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

// A QPointer turns null when its widget is destroyed, which is how a form outliving its window is
// noticed.
QWidget* checked(const QPointer<QWidget>& widget) {
    if (!widget)
        throw Failure(kInvalidProperty, QStringLiteral("The window no longer exists."));
    return widget.data();
}

// With no primary screen, a size of 1024 by 768 stands in, so callers always get a usable extent.
QSize screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

int ScreenWidthTwips() {
    return pixelsToTwips(screenSize().width(), screenDpiX());
}
int ScreenHeightTwips() {
    return pixelsToTwips(screenSize().height(), screenDpiY());
}

FormWindow::FormWindow(QWidget* window, QWidget* interior)
    : window_(window), interior_(interior), frame_(new WindowFrame(window)) {}

// The window and its frame object are tested separately, since either pointer can turn null on its
// own.
WindowFrame& FormWindow::frame() const {
    checked(window_);
    if (!frame_)
        throw Failure(kInvalidProperty, QStringLiteral("The window no longer exists."));
    return *frame_;
}

void FormWindow::setFrame(const QRect& pixels) {
    frame().setGeometry(pixels);
}

int FormWindow::Left() const {
    return pixelsToTwips(frame().geometry().x(), screenDpiX());
}
int FormWindow::Top() const {
    return pixelsToTwips(frame().geometry().y(), screenDpiY());
}
int FormWindow::Width() const {
    return pixelsToTwips(frame().geometry().width(), screenDpiX());
}
int FormWindow::Height() const {
    return pixelsToTwips(frame().geometry().height(), screenDpiY());
}

void FormWindow::setLeft(int twips) {
    QRect g = frame().geometry();
    // moveLeft keeps the width; QRect::setLeft would hold the right edge and resize the window
    // instead.
    g.moveLeft(twipsToPixels(twips, screenDpiX()));
    setFrame(g);
}
void FormWindow::setTop(int twips) {
    QRect g = frame().geometry();
    g.moveTop(twipsToPixels(twips, screenDpiY()));
    setFrame(g);
}
void FormWindow::setWidth(int twips) {
    QRect g = frame().geometry();
    // The left edge stays and the right one moves.
    g.setWidth(twipsToPixels(twips, screenDpiX()));
    setFrame(g);
}
void FormWindow::setHeight(int twips) {
    QRect g = frame().geometry();
    g.setHeight(twipsToPixels(twips, screenDpiY()));
    setFrame(g);
}

int FormWindow::MinimumWidth() const {
    return pixelsToTwips(frame().minimumSize().width(), screenDpiX());
}
int FormWindow::MinimumHeight() const {
    return pixelsToTwips(frame().minimumSize().height(), screenDpiY());
}

namespace {

// The strip along the frame's top that the window manager draws the title in; at least a pixel high where
// the frame is not known yet.
QRect titleBar(const WindowFrame& frame) {
    const QRect g = frame.geometry();
    // The minimum of one pixel matters: a strip of no height would overlap no screen, and the
    // window would count as off screen.
    return QRect(g.x(), g.y(), g.width(), qMax(1, frame.margins().top()));
}

// The screen showing the largest part of the area wins, the first one on a tie, and null means
// that none shows any of it. A strip 800 by 30 with 300 columns on one screen and 500 on the next
// compares 9000 with 15000 and yields the second.
const QScreen* screenShowing(const QRect& area) {
    const QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->geometry().intersected(area);
        const qint64 size = qint64(shown.width()) * shown.height();
        if (size > bestArea) {
            best = screen;
            bestArea = size;
        }
    }
    return best;
}

} // namespace

QRect FormWindow::AvailableArea() const {
    const QScreen* screen = screenShowing(titleBar(frame()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), screenSize());
    return QRect(pixelsToTwips(area.x(), screenDpiX()), pixelsToTwips(area.y(), screenDpiY()),
                 pixelsToTwips(area.width(), screenDpiX()), pixelsToTwips(area.height(), screenDpiY()));
}

bool FormWindow::TitleBarOnScreen() const {
    return screenShowing(titleBar(frame())) != nullptr;
}

int FormWindow::WindowState() const {
    // Minimized is tested first because a window minimized from the maximized state can carry both
    // flags. Full screen is reported as maximized.
    const Qt::WindowStates state = checked(window_)->windowState();
    if (state & Qt::WindowMinimized)
        return vbMinimized;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return vbMaximized;
    return vbNormal;
}

void FormWindow::setWindowState(int state) {
    QWidget* w = checked(window_);
    switch (state) {
    case vbNormal:
        // A window that is already normal keeps its present placement; going on would move it to
        // the stored normal one.
        if (WindowState() != vbNormal) {
            // The window manager restores the window when it gets to it; the normal place holds from now.
            const QRect normal = frame().normalGeometry();
            // Both flags are cleared, or a window that was maximized before it was minimized would
            // come back maximized.
            w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
            setFrame(normal);
        }
        break;
    case vbMinimized:
        // Minimizing and maximizing each drop the other's flag and leave the remaining state flags
        // alone.
        w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case vbMaximized:
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    default:
        throw Failure(kInvalidProperty);
    }
}

int FormWindow::ScaleWidth() const {
    return pixelsToTwips(checked(interior_)->width(), screenDpiX());
}
int FormWindow::ScaleHeight() const {
    return pixelsToTwips(checked(interior_)->height(), screenDpiY());
}

void FormWindow::Show() {
    QWidget* w = checked(window_);
    // The frame is told only when the window is really about to appear, and before show(); a
    // visible window is just raised.
    if (!w->isVisible())
        frame().aboutToShow();
    w->show();
    w->raise();
}

void FormWindow::Hide() {
    checked(window_)->hide();
}
void FormWindow::Refresh() {
    checked(window_)->repaint();
}

void FormWindow::SetTopmost(bool topmost) {
    QWidget* w = checked(window_);
    if (IsTopmost() == topmost)
        return;
    // QWidget::setWindowFlags would re-create the native window, hiding it; the window system is told
    // through the existing window instead, as the platform call does.
    const Qt::WindowFlags flags = w->windowFlags().setFlag(Qt::WindowStaysOnTopHint, topmost);
    // This changes only the widget's own record of its flags, which IsTopmost reads. Without a
    // native window yet there is nothing more to tell, and the recorded flags apply when it is
    // created.
    w->overrideWindowFlags(flags);
    if (QWindow* native = w->windowHandle())
        native->setFlags(flags);
}

bool FormWindow::IsTopmost() const {
    return checked(window_)->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace platform

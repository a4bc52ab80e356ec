/*
 * Lets a form place, size, show and pin a Qt window in twips, while Qt itself works in pixels.
 * Getters convert from the outer frame or the interior, and setters convert back with the same DPI
 * for each axis. Methods reach their widget through one guard, which throws once Qt has deleted
 * it. A size set while the window is hidden is applied at once and also kept, and Show applies it
 * again.
 */
#include "platform/FormWindow.h"

#include "platform/Failure.h"
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace platform {
namespace {

// QPointer turns null when Qt deletes the widget, so a late call ends in a Failure and not in a
// null dereference.
QWidget* checked(const QPointer<QWidget>& widget) {
    if (!widget)
        throw Failure(kInvalidProperty, QStringLiteral("The window no longer exists."));
    return widget.data();
}

// With no primary screen, 1024 by 768 pixels stands in, so the twip sizes stay positive.
QSize screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

// A screen 1920 pixels wide at 96 DPI gives 1920 * 1440 / 96 = 28800 twips.
int ScreenWidthTwips() {
    return pixelsToTwips(screenSize().width(), screenDpiX());
}
int ScreenHeightTwips() {
    return pixelsToTwips(screenSize().height(), screenDpiY());
}

FormWindow::FormWindow(QWidget* window, QWidget* interior) : window_(window), interior_(interior) {}

int FormWindow::Left() const {
    return pixelsToTwips(checked(window_)->frameGeometry().x(), screenDpiX());
}
int FormWindow::Top() const {
    return pixelsToTwips(checked(window_)->frameGeometry().y(), screenDpiY());
}
int FormWindow::Width() const {
    return pixelsToTwips(checked(window_)->frameGeometry().width(), screenDpiX());
}
int FormWindow::Height() const {
    return pixelsToTwips(checked(window_)->frameGeometry().height(), screenDpiY());
}

// For a top-level window QWidget::move places the frame's corner, the same point Left reads. The
// other coordinate goes back in pixels, so it takes no twip rounding.
void FormWindow::setLeft(int twips) {
    QWidget* w = checked(window_);
    w->move(twipsToPixels(twips, screenDpiX()), w->frameGeometry().y());
}

void FormWindow::setTop(int twips) {
    QWidget* w = checked(window_);
    w->move(w->frameGeometry().x(), twipsToPixels(twips, screenDpiY()));
}

// Width and Height are the outer frame's; the frame's own thickness comes off the client size. A hidden
// window does not know its frame yet, so the size asked for is applied again once it is shown.
void FormWindow::setWidth(int twips) {
    QWidget* w = checked(window_);
    // At 96 DPI, 6000 twips are 400 pixels; with 16 pixels of frame the client width becomes 384.
    // The floor of 1 covers a request smaller than the frame.
    const int frame = w->frameGeometry().width() - w->width();
    w->resize(qMax(1, twipsToPixels(twips, screenDpiX()) - frame), w->height());
    if (!w->isVisible())
        pendingWidth_ = twips;
}

void FormWindow::setHeight(int twips) {
    QWidget* w = checked(window_);
    const int frame = w->frameGeometry().height() - w->height();
    w->resize(w->width(), qMax(1, twipsToPixels(twips, screenDpiY()) - frame));
    if (!w->isVisible())
        pendingHeight_ = twips;
}

int FormWindow::WindowState() const {
    const Qt::WindowStates state = checked(window_)->windowState();
    // Minimized is tested first, since Qt can hold it together with maximized.
    if (state & Qt::WindowMinimized)
        return vbMinimized;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return vbMaximized;
    return vbNormal;
}

void FormWindow::setWindowState(int state) {
    QWidget* w = checked(window_);
    // Each case changes only the bits it names, so others, such as the active flag, survive.
    switch (state) {
    case vbNormal:
        w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case vbMinimized:
        w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        break;
    case vbMaximized:
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        break;
    default:
        throw Failure(kInvalidProperty, QStringLiteral("Invalid property value"));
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
    w->show();
    w->raise();
    // The value is taken out before the call; setWidth stores it again only if the window is still
    // not visible.
    if (const auto width = std::exchange(pendingWidth_, std::nullopt))
        setWidth(*width);
    if (const auto height = std::exchange(pendingHeight_, std::nullopt))
        setHeight(*height);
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
    // This only records the flags in the widget, where IsTopmost reads them. Before a native
    // window exists there is nothing more to tell.
    w->overrideWindowFlags(flags);
    if (QWindow* native = w->windowHandle())
        native->setFlags(flags);
}

bool FormWindow::IsTopmost() const {
    return checked(window_)->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace platform

#pragma once

// Only where Qt runs on X11 (the xcb platform), built where libxcb is: what the window manager says about the
// frame it draws around a top-level window, read and asked for over the program's own X connection.
//
// A window manager frames a window only after it is mapped, and says how thick the frame is in the window's
// _NET_FRAME_EXTENTS property; a client may ask for the property before mapping with
// _NET_REQUEST_FRAME_EXTENTS. Both arrive whenever the window manager gets to them.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QRect>
#include <QWindow>

#include <functional>
#include <optional>

namespace platform::x11 {

// True when the program runs on X11.
bool active();

// Whether a window manager runs on the window's screen and publishes _NET_FRAME_EXTENTS.
bool managerPublishesFrameExtents(WId window);

// The frame's left, top, right and bottom thickness in device pixels, once the window manager has set
// them; nullopt before.
std::optional<QMargins> frameExtents(WId window);

// Asks the window manager for the extents of a window that is not mapped yet.
void requestFrameExtents(WId window);
// Waits at most the given time for the extents to be set; true once they are.
bool waitForFrameExtents(WId window, int milliseconds);

// The window's interior on the screen in device pixels, as the X server has it now.
std::optional<QRect> geometryOnScreen(WId window);

// Whether the window manager shows the window normal: not maximized, full screen or minimized.
bool shownNormal(WId window);

// The sequence number of a request sent now, after everything the program has asked of the X server so far.
// An event carrying this number or a later one was made after those requests reached the server.
quint32 sequenceNow();

// What happens to one window, as the X server reports it, in the order it happened.
struct WindowHandlers {
    // The window, asked for on each event, as Qt may make a new native window.
    std::function<WId()> window;
    // The window manager set or changed the frame extents.
    std::function<void()> extentsChanged;
    // The window manager changed the window's state (maximized, minimized and the like).
    std::function<void()> stateChanged;
    // The window was moved or resized: the event's sequence number and the interior on the screen in device
    // pixels.
    std::function<void(quint32 sequence, const QRect& interior)> configured;
};

// Calls the handlers from within Qt's handling of each event, before Qt itself takes it in. Installed on the
// application while it lives.
class WindowEvents : public QAbstractNativeEventFilter {
public:
    explicit WindowEvents(WindowHandlers handlers);
    ~WindowEvents() override;
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    WindowHandlers handlers_;
};

} // namespace platform::x11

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

// Calls back when the window manager changes the window's frame extents, and when the window is moved or
// resized, with the event's sequence number. The window is asked for on each event, as Qt may make a new
// native window. Installed on the application while it lives.
class WindowEvents : public QAbstractNativeEventFilter {
public:
    WindowEvents(std::function<WId()> window, std::function<void()> extentsChanged,
                 std::function<void(quint32 sequence)> configured);
    ~WindowEvents() override;
    WindowEvents(const WindowEvents&) = delete;
    WindowEvents& operator=(const WindowEvents&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<WId()> window_;
    std::function<void()> extentsChanged_;
    std::function<void(quint32)> configured_;
};

} // namespace platform::x11

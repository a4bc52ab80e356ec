/*
 * Reads what the window manager publishes about a window's frame and state, and turns the X events
 * of one window into handler calls, over the xcb connection that Qt opened. Queries send a request
 * and block for its reply; without an X11 connection they give a neutral answer such as false,
 * nullopt or "shown normal". The atoms they name come from one cache, filled at first use.
 * WindowEvents hooks into the application's native event filter and only signals that a property
 * changed, so its owner reads the new value through the queries, while a move or resize is
 * delivered with its place.
 */
#include "platform/runtime/x11/WindowManagerFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

namespace platform::x11 {
namespace {

// Null while there is no application object, and also where Qt runs on another platform, as
// nativeInterface then finds no X11 interface.
xcb_connection_t* connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// xcb allocates replies with malloc and leaves them to the caller to free. A failed request gives
// a null reply, for which unique_ptr does not call the deleter.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> Owned<Reply> own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// The atoms used here, asked for together the first time any is needed: one round trip to the server
// instead of one for each, on the way to the first frame (a remote display pays its latency for each).
constexpr const char* kAtomNames[] = {
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_SUPPORTED",
    "_NET_FRAME_EXTENTS",
    "_NET_REQUEST_FRAME_EXTENTS",
    "WM_STATE",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_HIDDEN",
};

void internAll(xcb_connection_t* c, QHash<QByteArray, xcb_atom_t>& known) {
    constexpr std::size_t count = std::size(kAtomNames);
    xcb_intern_atom_cookie_t cookies[count];
    // Every request goes out before the first reply is read. Reading replies inside this loop
    // would cost ten round trips for the ten names.
    for (std::size_t i = 0; i < count; ++i)
        cookies[i] = xcb_intern_atom(c, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (std::size_t i = 0; i < count; ++i) {
        const auto reply = own(xcb_intern_atom_reply(c, cookies[i], nullptr));
        // A name without a usable reply stays out of the table, and atom() then asks for it singly
        // when it is needed.
        if (reply && reply->atom != XCB_ATOM_NONE)
            known.insert(QByteArray(kAtomNames[i]), reply->atom);
    }
}

// Atoms are the server's and never change while the program runs, so each is asked for once.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    static QHash<QByteArray, xcb_atom_t> known;
    static bool internedAll = false;
    if (!internedAll) {
        // Set before the batch runs, so the batch is tried once even if it fails.
        internedAll = true;
        internAll(c, known);
    }
    const QByteArray key(name);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const auto reply =
        own(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), name), nullptr));
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    // A failure is not remembered, so the next call for this name asks the server again.
    if (value != XCB_ATOM_NONE)
        known.insert(key, value);
    return value;
}

// A property's 32-bit values; empty where it is not set or of another type.
std::vector<uint32_t> cardinals(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                xcb_atom_t type) {
    // A window that is gone (the window of a window manager that has ended) reads as empty; its error is
    // taken here, not reported by Qt.
    xcb_generic_error_t* error = nullptr;
    // The length limit counts 32-bit units: 1024 of them, or 4096 bytes, are read at most.
    const auto reply =
        own(xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), &error));
    std::free(error);
    // A property that is not set still gets a reply, with format 0 and no type; one of another
    // type gets a reply naming its real type but carrying no data. Both are turned away here.
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes for format 32 too: the 16 bytes of four frame extents make four
    // values.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// The root window of the screen the window is on, or XCB_WINDOW_NONE where the window no longer
// exists.
xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t window) {
    xcb_generic_error_t* error = nullptr;
    const auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, window), &error));
    std::free(error);
    return tree ? tree->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

bool active() {
    return connection() != nullptr;
}

bool managerPublishesFrameExtents(WId window) {
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_window_t root = rootOf(c, xcb_window_t(window));
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    // A window manager that runs names a window of its own, which names itself; a stale one is gone.
    const std::vector<uint32_t> manager = cardinals(c, root, check, XCB_ATOM_WINDOW);
    // If the root names window 0x400001, that window must hold 0x400001 in the same property. A
    // window that is gone reads as empty, which differs from the root's value.
    if (manager.empty() || cardinals(c, manager.front(), check, XCB_ATOM_WINDOW) != manager)
        return false;
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    for (uint32_t supported : cardinals(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM))
        if (supported == extents)
            return true;
    return false;
}

std::optional<QMargins> frameExtents(WId window) {
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const std::vector<uint32_t> values =
        cardinals(c, xcb_window_t(window), atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    // Anything but four values counts as not set yet, which keeps waitForFrameExtents waiting.
    if (values.size() != 4)
        return std::nullopt;
    // The property's order is left, right, top, bottom.
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

void requestFrameExtents(WId window) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window);
    event.type = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    // The message goes to the root window, with the two masks a window manager listens for there;
    // the window it is about is named only inside the event.
    xcb_send_event(c, 0, rootOf(c, xcb_window_t(window)),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    // Without the flush the message could sit in xcb's output buffer while the caller waits for
    // its effect.
    xcb_flush(c);
}

// Polls the property, with a round trip and a 2 ms sleep each time, and blocks the calling thread
// meanwhile. The property is read before the clock, so even a wait of 0 ms looks once.
bool waitForFrameExtents(WId window, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (frameExtents(window))
            return true;
        if (clock.elapsed() >= milliseconds)
            return false;
        QThread::msleep(2);
    }
}

std::optional<QRect> geometryOnScreen(WId window) {
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const auto id = xcb_window_t(window);
    const auto geometry = own(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry)
        return std::nullopt;
    // The geometry reply places the window within its parent, which is the frame once the window
    // manager has put one around it, so only its size is used. Translating the point (0, 0) to the
    // root gives the place: an interior at (4, 24) in a borderless frame at (100, 100) stands at
    // (104, 124).
    const auto origin = own(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, geometry->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

bool shownNormal(WId window) {
    xcb_connection_t* c = connection();
    if (!c)
        return true;
    const auto id = xcb_window_t(window);
    // WM_STATE is both the name and the type of this property, and its first value is the state.
    // Where it is missing, as before the first map, the window is not taken for minimized.
    const std::vector<uint32_t> wmState = cardinals(c, id, atom(c, "WM_STATE"), atom(c, "WM_STATE"));
    constexpr uint32_t kIconicState = 3;
    if (!wmState.empty() && wmState.front() == kIconicState)
        return false;
    const xcb_atom_t notNormal[] = {atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                    atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                                    atom(c, "_NET_WM_STATE_FULLSCREEN"), atom(c, "_NET_WM_STATE_HIDDEN")};
    // One match is enough, so a window maximized in height alone is not normal either.
    for (uint32_t state : cardinals(c, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM))
        for (xcb_atom_t other : notNormal)
            if (state == other)
                return false;
    return true;
}

// A no-operation request has no reply, so this takes a number without waiting for the server.
// WindowFrame::configured compares numbers by their signed difference, which survives the wrap: 2
// counts as later than 0xFFFFFFFF, the difference being 3.
quint32 sequenceNow() {
    xcb_connection_t* c = connection();
    if (!c)
        return 0;
    const quint32 sequence = xcb_no_operation(c).sequence;
    xcb_flush(c);
    return sequence;
}

WindowEvents::WindowEvents(WindowHandlers handlers) : handlers_(std::move(handlers)) {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installNativeEventFilter(this);
}

// The instance is null once the application object is destroyed, and then there is nothing to
// remove the filter from.
WindowEvents::~WindowEvents() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

// Returns false on every path, so that Qt still handles the event after the handlers have seen it.
bool WindowEvents::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t" || !message || !handlers_.window)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Asked for anew on each event; while the window has no native window the id is 0 and the
    // event is passed over.
    const auto window = xcb_window_t(handlers_.window());
    if (!window)
        return false;
    // The top bit marks an event that a client sent rather than the server made. It is masked off
    // so that both kinds reach the same case, and read again below to tell them apart.
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->window != window)
            break;
        xcb_connection_t* c = connection();
        if (property->atom == atom(c, "_NET_FRAME_EXTENTS") && handlers_.extentsChanged)
            handlers_.extentsChanged();
        else if ((property->atom == atom(c, "_NET_WM_STATE") || property->atom == atom(c, "WM_STATE")) &&
                 handlers_.stateChanged)
            handlers_.stateChanged();
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->window != window || !handlers_.configured)
            break;
        // The window manager's own notice gives the place on the screen; the server's gives it within the
        // frame, so the place is asked for.
        const bool fromManager = event->response_type & 0x80;
        // For the server's own notice the place is read now, not when the event was made, so it
        // can already include a later move.
        const std::optional<QRect> interior =
            fromManager ? QRect(configure->x, configure->y, configure->width, configure->height)
                        : geometryOnScreen(window);
        // A window destroyed in the meantime has no geometry, and its notice is dropped.
        if (interior)
            handlers_.configured(event->full_sequence, *interior);
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace platform::x11

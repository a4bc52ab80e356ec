#include "platform/runtime/WindowProcedure.h"

#include <QObject>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

// The procedure slot of one window, kept on the window itself so that windows never share it.
class ProcedureSlot : public QObject {
public:
    explicit ProcedureSlot(QObject* window) : QObject(window) {}
    WNDPROC procedure = &DefWindowProcA;
};

ProcedureSlot* slotOf(HWND window, bool create) {
    for (QObject* child : window->children())
        if (auto* slot = dynamic_cast<ProcedureSlot*>(child))
            return slot;
    return create ? new ProcedureSlot(window) : nullptr;
}

} // namespace

WNDPROC SetWindowLongA(HWND window, int index, WNDPROC procedure) {
    if (!window || index != GWL_WNDPROC || !procedure)
        return nullptr;
    ProcedureSlot* slot = slotOf(window, true);
    const WNDPROC previous = slot->procedure;
    slot->procedure = procedure;
    return previous;
}

LRESULT CallWindowProcA(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return (previous ? previous : &DefWindowProcA)(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    if (!window || message != WM_SYSCOMMAND)
        return 0;
    // The low four bits of a system command are the platform's own.
    switch (wParam & 0xFFF0) {
    case SC_RESTORE:
        // A minimized window comes back as it was before, maximized included.
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        else
            window->showNormal();
        break;
    case SC_MOVE:
        if (QWindow* handle = window->windowHandle())
            handle->startSystemMove();
        break;
    case SC_SIZE:
        if (QWindow* handle = window->windowHandle())
            handle->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
        break;
    case SC_MINIMIZE:
        window->showMinimized();
        break;
    case SC_MAXIMIZE:
        window->showMaximized();
        break;
    case SC_CLOSE:
        window->close();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return 0;
    const ProcedureSlot* slot = slotOf(window, false);
    return CallWindowProcA(slot ? slot->procedure : nullptr, window, message, wParam, lParam);
}

} // namespace platform

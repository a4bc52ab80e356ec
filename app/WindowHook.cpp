/*
 * Puts EditorWindowProc in front of a window's own procedure and adds the system-menu line it
 * answers. HookSystemMenu records the displaced procedure in a child object of the window, and the
 * hook fetches it from there for each message it does not answer itself. Qt deletes the record
 * together with the window.
 */
#include "app/WindowHook.h"

#include "app/frmEditor.h"
#include "platform/runtime/SystemMenu.h"

namespace app {

const char* const kContactLine = "Write to zendry@example.org or visit https://www.example.org/zendry";

namespace {

// PrevWndProc of one window, kept on the window so that several editor windows never overwrite each other's.
class PreviousProcedure : public QObject {
public:
    PreviousProcedure(QObject* window, platform::WNDPROC procedure) : QObject(window), procedure(procedure) {}
    const platform::WNDPROC procedure;
};

PreviousProcedure* previousOf(platform::HWND hWnd) {
    if (!hWnd)
        return nullptr;
    // dynamic_cast is used because qobject_cast needs the Q_OBJECT macro, which PreviousProcedure
    // does not have.
    for (QObject* child : hWnd->children())
        if (auto* previous = dynamic_cast<PreviousProcedure*>(child))
            return previous;
    return nullptr;
}

} // namespace

platform::WNDPROC PrevWndProc(platform::HWND hWnd) {
    const PreviousProcedure* previous = previousOf(hWnd);
    return previous ? previous->procedure : nullptr;
}

void HookSystemMenu(frmEditor& form) {
    // Hooking twice would make the hook its own previous procedure.
    if (previousOf(&form)) {
        form.form().Show();
        return;
    }
    platform::HMENU menu = platform::GetSystemMenu(&form, false);
    platform::AppendMenuA(menu, platform::MF_SEPARATOR, 0, QString());
    platform::AppendMenuA(menu, platform::MF_STRING, ABOUT_COMMAND_ID, QString::fromUtf8(kContactLine));
    form.form().Show();
    // SetWindowLongA returns the procedure it replaces, which is the value to record. The window,
    // passed as parent, owns the new object, so no pointer is kept here.
    new PreviousProcedure(&form, platform::SetWindowLongA(&form, platform::GWL_WNDPROC, &EditorWindowProc));
}

platform::LRESULT EditorWindowProc(platform::HWND hWnd, platform::UINT message, platform::WPARAM wParam,
                                   platform::LPARAM lParam) {
    // The command counts as handled even when the window is not a frmEditor: no box appears, but
    // the result is still 0.
    if (message == platform::WM_SYSCOMMAND && wParam == ABOUT_COMMAND_ID) {
        if (auto* editor = qobject_cast<frmEditor*>(hWnd))
            editor->messageBoxes().MsgBox(QStringLiteral("About1 . . ."), platform::vbInformation,
                                          QStringLiteral("About"));
        return 0;
    }
    return platform::CallWindowProcA(PrevWndProc(hWnd), hWnd, message, wParam, lParam);
}

} // namespace app

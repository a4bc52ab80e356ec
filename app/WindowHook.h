#pragma once

// The editor window's system-menu item and the window-procedure hook that answers it.

#include "platform/runtime/WindowProcedure.h"

namespace app {

class frmEditor;

// The command identifier of the added system-menu item.
constexpr platform::WPARAM ABOUT_COMMAND_ID = 1010;

// The text of the added item.
extern const char* const kContactLine;

// Adds a separator and the contact line (command 1010) to the window's system menu, shows the window and puts
// EditorWindowProc in front of its window procedure. Once per window: a second call only shows the window.
void HookSystemMenu(frmEditor& form);

// Command 1010 shows the About box and returns 0; every other message goes to the window's previous
// procedure.
platform::LRESULT EditorWindowProc(platform::HWND hWnd, platform::UINT message, platform::WPARAM wParam,
                                   platform::LPARAM lParam);

// The window procedure the window had before the hook; null while it is not hooked. Kept per window.
platform::WNDPROC PrevWndProc(platform::HWND hWnd);

} // namespace app

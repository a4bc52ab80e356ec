#pragma once

// Window procedures: every top-level window has one, which receives the messages sent to the window. It
// starts as DefWindowProcA, the window's normal handling; a program may put its own in front and pass on what
// it does not answer.

#include <cstdint>

class QWidget;

namespace platform {

using HWND = QWidget*;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

constexpr int GWL_WNDPROC = -4;

constexpr UINT WM_SYSCOMMAND = 0x0112;

// System-menu commands (the wParam of WM_SYSCOMMAND).
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_RESTORE = 0xF120;

// Replaces the window's procedure (index GWL_WNDPROC) and returns the one it had; other indices are not
// offered and return null, changing nothing.
WNDPROC SetWindowLongA(HWND window, int index, WNDPROC procedure);

// Passes a message to a procedure obtained from SetWindowLongA; a null procedure is the normal handling.
LRESULT CallWindowProcA(WNDPROC previous, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The window's normal handling: the system-menu commands do what the window manager's menu would.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Delivers a message to the window's current procedure and returns its result.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace platform

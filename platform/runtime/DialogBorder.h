#pragma once

// A fixed dialog border for a top-level window: a title bar with a close button, no minimize or maximize
// button and no resizing, wherever the window manager honours what a window asks for (the Motif hints and a
// fixed size). The window stays a normal window of its own, not a dialog-type one, which X11 window managers
// keep above the rest of the application.
//
// Some window managers (openbox among them) keep a minimize button whatever the window asks; a window with
// this border that is minimized all the same comes straight back, as one without the button would stay.

class QWidget;

namespace platform {

// Call once the window has its size.
void SetFixedDialogBorder(QWidget* window);

} // namespace platform

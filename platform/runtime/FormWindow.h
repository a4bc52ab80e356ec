#pragma once

// The window services a form relies on: placement of its outer frame in twips, its state, the size of its
// interior, showing, hiding, repainting and the topmost setting.
//
// Left, Top, Width and Height are the outer frame's as the window manager draws it. A placement just asked
// for reads as asked until the window stands there (see WindowFrame).

#include <QPointer>
#include <QRect>

class QWidget;

namespace platform {

class WindowFrame;

enum WindowStateCode : int { vbNormal = 0, vbMinimized = 1, vbMaximized = 2 };

int ScreenWidthTwips();
int ScreenHeightTwips();

class FormWindow {
public:
    // window: the top-level widget; interior: the part below the menu bar that the form's controls fill.
    FormWindow(QWidget* window, QWidget* interior);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);

    // The smallest frame the window can have.
    int MinimumWidth() const;
    int MinimumHeight() const;
    // The free part (without panels) of the screen the frame's title bar is on, or else of the primary
    // screen, in twips.
    QRect AvailableArea() const;
    // Whether some part of the frame's title bar is on a screen, where the user can take hold of it.
    bool TitleBarOnScreen() const;

    int WindowState() const;
    // Setting the state to normal from maximized or minimized takes the placement back to the normal one
    // at once, also before the window manager has done so.
    void setWindowState(int state);

    int ScaleWidth() const;
    int ScaleHeight() const;

    void Show();
    void Hide();
    void Refresh();

    // SetWindowPos with HWND_TOPMOST or HWND_NOTOPMOST.
    void SetTopmost(bool topmost);
    bool IsTopmost() const;

private:
    WindowFrame& frame() const;
    void setFrame(const QRect& pixels);

    QPointer<QWidget> window_;
    QPointer<QWidget> interior_;
    QPointer<WindowFrame> frame_;
};

} // namespace platform

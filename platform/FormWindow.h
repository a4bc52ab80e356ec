#pragma once

// The window services a form relies on: placement of its outer frame in twips, its state, the size of its
// interior, showing, hiding, repainting and the topmost setting.

#include <QPointer>

#include <optional>

class QWidget;

namespace platform {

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

    int WindowState() const;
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
    QPointer<QWidget> window_;
    QPointer<QWidget> interior_;
    std::optional<int> pendingWidth_;
    std::optional<int> pendingHeight_;
};

} // namespace platform

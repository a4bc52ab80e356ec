#pragma once

// The window's system menu. Where the window system has none that a program can extend, this is a window menu
// of our own, opened with Alt+Space or by a right click on the empty part of the window's menu bar: Restore,
// Move, Size, Minimize, Maximize and Close, then whatever the program appends. Choosing an item sends
// WM_SYSCOMMAND with its identifier to the window's procedure.

#include "platform/runtime/WindowProcedure.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QPoint;

namespace platform {

class SystemMenu : public QObject {
    Q_OBJECT
public:
    explicit SystemMenu(HWND window);

    // The pop-up itself, objectName "systemMenu", made when first asked for.
    QMenu* menu() const;
    // Opens the menu at a point on the screen.
    void popup(const QPoint& globalPos);
    // The item that sends this command, or null.
    QAction* commandItem(WPARAM id) const;

    void appendSeparator();
    void appendItem(WPARAM id, const QString& text);
    // Back to the standard items alone.
    void revert();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // An item before the pop-up is made; an empty text is a separator.
    struct Entry {
        WPARAM id = 0;
        QString text;
    };

    void append(const Entry& entry) const;
    void enableForWindowState() const;

    QPointer<QWidget> window_;
    // Most windows never open their system menu, so its items wait here until the pop-up is first needed.
    std::vector<Entry> entries_;
    mutable QMenu* menu_ = nullptr;
    int standardCount_ = 0;
};

using HMENU = SystemMenu*;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_SEPARATOR = 0x0800;

// The window's system menu, made on first use; with revert the appended items go and the result is null.
HMENU GetSystemMenu(HWND window, bool revert);

// Appends a separator (MF_SEPARATOR) or a command item (MF_STRING, "&" marks the access key); other kinds of
// item are not offered and return false.
bool AppendMenuA(HMENU menu, UINT flags, WPARAM id, const QString& text);

} // namespace platform

/*
 * Gives a window a system menu made of a Qt popup whose items send WM_SYSCOMMAND to the window.
 * GetSystemMenu finds or creates the SystemMenu among the window's direct children, and
 * AppendMenuA adds items after the standard ones. Alt+Space or a right click on an empty part of
 * the menu bar opens it, and the items are enabled afresh at each showing.
 */
#include "platform/SystemMenu.h"

#include "platform/ErrorModes.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

namespace platform {

SystemMenu::SystemMenu(HWND window) : QObject(window), window_(window), menu_(new QMenu(window)) {
    setObjectName(QStringLiteral("systemMenuHost"));
    menu_->setObjectName(QStringLiteral("systemMenu"));
    addCommand(SC_RESTORE, QStringLiteral("&Restore"));
    addCommand(SC_MOVE, QStringLiteral("&Move"));
    addCommand(SC_SIZE, QStringLiteral("&Size"));
    addCommand(SC_MINIMIZE, QStringLiteral("Mi&nimize"));
    addCommand(SC_MAXIMIZE, QStringLiteral("Ma&ximize"));
    menu_->addSeparator();
    addCommand(SC_CLOSE, QStringLiteral("&Close\tAlt+F4"));
    // Five commands, a separator and Close make 7, so appended items start at index 7, where
    // revert begins deleting.
    standardCount_ = menu_->actions().size();
    connect(menu_, &QMenu::aboutToShow, this, [this] { enableForWindowState(); });

    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (window_)
            popup(window_->mapToGlobal(QPoint(0, 0)));
    });
    // The menu bar is built with the window, before anything asks for its system menu.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
        bar->installEventFilter(this);
}

QAction* SystemMenu::addCommand(WPARAM id, const QString& text) {
    QAction* item = menu_->addAction(text);
    // Stored as qulonglong so that commandItem can find the item by its id.
    item->setData(QVariant::fromValue<qulonglong>(id));
    connect(item, &QAction::triggered, this, [this, id] {
        runCommand([&] {
            if (window_)
                SendMessageA(window_, WM_SYSCOMMAND, id, 0);
        });
    });
    return item;
}

void SystemMenu::popup(const QPoint& globalPos) {
    menu_->popup(globalPos);
}

// Separators are skipped because their empty data reads as 0 and would match that id. The first
// match wins, so a standard item is found before an appended one with the same id.
QAction* SystemMenu::commandItem(WPARAM id) const {
    for (QAction* item : menu_->actions())
        if (!item->isSeparator() && item->data().toULongLong() == id)
            return item;
    return nullptr;
}

void SystemMenu::appendSeparator() {
    menu_->addSeparator();
}

void SystemMenu::appendItem(WPARAM id, const QString& text) {
    addCommand(id, text);
}

void SystemMenu::revert() {
    // This list is a copy, so its indexes hold while actions are removed from the menu.
    const QList<QAction*> items = menu_->actions();
    for (int i = standardCount_; i < items.size(); ++i) {
        menu_->removeAction(items.at(i));
        delete items.at(i);
    }
}

// As the window manager's menu: only the changes the window can make now are offered.
void SystemMenu::enableForWindowState() {
    if (!window_)
        return;
    const bool minimized = window_->isMinimized();
    // Minimized takes precedence: a window minimized from maximized is offered Restore and
    // Maximize, but not Move or Size.
    const bool maximized = !minimized && (window_->isMaximized() || window_->isFullScreen());
    const bool normal = !minimized && !maximized;
    // The results are used without a null test, which relies on revert keeping the standard items.
    commandItem(SC_RESTORE)->setEnabled(!normal);
    commandItem(SC_MOVE)->setEnabled(normal);
    commandItem(SC_SIZE)->setEnabled(normal);
    commandItem(SC_MINIMIZE)->setEnabled(!minimized);
    commandItem(SC_MAXIMIZE)->setEnabled(!maximized);
}

bool SystemMenu::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu) {
        auto* bar = qobject_cast<QMenuBar*>(watched);
        auto* context = static_cast<QContextMenuEvent*>(event);
        if (bar && !bar->actionAt(context->pos())) {
            popup(context->globalPos());
            // Stops the event here; a click on a menu title goes on to the usual handling.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

HMENU GetSystemMenu(HWND window, bool revert) {
    if (!window)
        return nullptr;
    SystemMenu* menu = window->findChild<SystemMenu*>(QString(), Qt::FindDirectChildrenOnly);
    // Reverting returns null even when a menu exists, and creates none.
    if (revert) {
        if (menu)
            menu->revert();
        return nullptr;
    }
    return menu ? menu : new SystemMenu(window);
}

// The flags must equal one of the two values exactly; anything else adds nothing and returns
// false.
bool AppendMenuA(HMENU menu, UINT flags, WPARAM id, const QString& text) {
    if (!menu)
        return false;
    if (flags == MF_SEPARATOR) {
        menu->appendSeparator();
        return true;
    }
    if (flags == MF_STRING) {
        menu->appendItem(id, text);
        return true;
    }
    return false;
}

} // namespace platform

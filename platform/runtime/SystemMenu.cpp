/*
 * Keeps a window's menu as a plain list of entries and builds a QMenu from it the first time
 * something needs the pop-up. From then on list and pop-up run in parallel, one action per entry
 * in the same order; appending and reverting rely on this to change both by position. The object
 * is a child of its window, which is how later calls find it again. A chosen item goes back to the
 * window as a message, and the items' enabled state is worked out each time the pop-up is about to
 * show.
 */
#include "platform/runtime/SystemMenu.h"

#include "platform/runtime/ErrorModes.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

namespace platform {

// The empty entry is the separator before Close and counts too, so standardCount_ is 7. It is
// taken from entries_, which must stay declared before it.
SystemMenu::SystemMenu(HWND window)
    : QObject(window), window_(window), entries_{{SC_RESTORE, QStringLiteral("&Restore")},
                                                 {SC_MOVE, QStringLiteral("&Move")},
                                                 {SC_SIZE, QStringLiteral("&Size")},
                                                 {SC_MINIMIZE, QStringLiteral("Mi&nimize")},
                                                 {SC_MAXIMIZE, QStringLiteral("Ma&ximize")},
                                                 {},
                                                 {SC_CLOSE, QStringLiteral("&Close\tAlt+F4")}},
      standardCount_(static_cast<int>(entries_.size())) {
    setObjectName(QStringLiteral("systemMenuHost"));
    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), window);
    connect(shortcut, &QShortcut::activated, this, [this] {
        if (window_)
            popup(window_->mapToGlobal(QPoint(0, 0)));
    });
    // The menu bar is built with the window, before anything asks for its system menu.
    for (QMenuBar* bar : window->findChildren<QMenuBar*>(Qt::FindDirectChildrenOnly))
        bar->installEventFilter(this);
}

QMenu* SystemMenu::menu() const {
    if (!menu_) {
        menu_ = new QMenu(window_);
        menu_->setObjectName(QStringLiteral("systemMenu"));
        // menu_ must be set before the loop below, since append() adds to it.
        connect(menu_, &QMenu::aboutToShow, this, [this] { enableForWindowState(); });
        for (const Entry& entry : entries_)
            append(entry);
    }
    return menu_;
}

void SystemMenu::append(const Entry& entry) const {
    if (entry.text.isEmpty()) {
        menu_->addSeparator();
        return;
    }
    QAction* item = menu_->addAction(entry.text);
    // Copied because entry may refer into entries_, whose storage moves as it grows, while the
    // handler lives on.
    const WPARAM id = entry.id;
    item->setData(QVariant::fromValue<qulonglong>(id));
    connect(item, &QAction::triggered, this, [this, id] {
        runCommand([&] {
            if (window_)
                SendMessageA(window_, WM_SYSCOMMAND, id, 0);
        });
    });
}

void SystemMenu::popup(const QPoint& globalPos) {
    menu()->popup(globalPos);
}

// Builds the pop-up if need be. Separators carry no data, which would read as 0 and match an id of
// 0, so they are skipped.
QAction* SystemMenu::commandItem(WPARAM id) const {
    for (QAction* item : menu()->actions())
        if (!item->isSeparator() && item->data().toULongLong() == id)
            return item;
    return nullptr;
}

void SystemMenu::appendSeparator() {
    entries_.push_back({});
    if (menu_)
        append(entries_.back());
}

void SystemMenu::appendItem(WPARAM id, const QString& text) {
    entries_.push_back({id, text});
    // Without a pop-up the list is enough: menu() would add this entry itself, and appending again
    // would double it.
    if (menu_)
        append(entries_.back());
}

void SystemMenu::revert() {
    entries_.resize(static_cast<size_t>(standardCount_));
    if (!menu_)
        return;
    const QList<QAction*> items = menu_->actions();
    // The list is a copy, so removals don't shift it: with two appended items, indexes 7 and 8 go.
    for (int i = standardCount_; i < items.size(); ++i) {
        menu_->removeAction(items.at(i));
        delete items.at(i);
    }
}

// As the window manager's menu: only the changes the window can make now are offered.
void SystemMenu::enableForWindowState() const {
    if (!window_)
        return;
    const bool minimized = window_->isMinimized();
    // Minimized wins over maximized: such a window is offered Restore and Maximize, but not Move,
    // Size or Minimize.
    const bool maximized = !minimized && (window_->isMaximized() || window_->isFullScreen());
    const bool normal = !minimized && !maximized;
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
        // A click on one of the bar's own items takes the normal route.
        if (bar && !bar->actionAt(context->pos())) {
            popup(context->globalPos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

HMENU GetSystemMenu(HWND window, bool revert) {
    if (!window)
        return nullptr;
    SystemMenu* menu = window->findChild<SystemMenu*>(QString(), Qt::FindDirectChildrenOnly);
    if (revert) {
        if (menu)
            menu->revert();
        return nullptr;
    }
    return menu ? menu : new SystemMenu(window);
}

bool AppendMenuA(HMENU menu, UINT flags, WPARAM id, const QString& text) {
    if (!menu)
        return false;
    // Flags are compared whole, as MF_STRING is 0 and cannot be tested as a bit; a combination of
    // flags returns false.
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

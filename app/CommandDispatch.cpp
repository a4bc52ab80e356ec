/*
 * Connects editor commands to Qt menu signals. onClick and onOpen look up an action or a submenu
 * by name and pass it to bind, which hangs a marker object on it and makes that marker the context
 * of the connection. The counting functions find the markers again by object name, so binding and
 * counting have to use the same constant.
 */
#include "app/CommandDispatch.h"

#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"

#include <QAction>
#include <QMenu>

namespace app {
namespace {

// Each binding is a child of its item and the context of its connection, so that what is counted is what
// is connected.
const QString kClickBinding = QStringLiteral("Click");
const QString kOpenBinding = QStringLiteral("Open");

int bindings(const QObject& item, const QString& kind) {
    return static_cast<int>(item.findChildren<QObject*>(kind, Qt::FindDirectChildrenOnly).size());
}

template <class Item, class Signal>
bool bind(Item* item, Signal signal, const QString& kind, const char* what, const QString& name,
          std::function<void()> command) {
    if (!item) {
        qCritical("no %s named \"%s\" to bind a command to", what, qUtf8Printable(name));
        return false;
    }
    // Deleting the item deletes this marker and with it the connection. Binding the same item
    // twice adds a second marker: both commands then run on one click and the count is 2.
    auto* binding = new QObject(item);
    binding->setObjectName(kind);
    QObject::connect(item, signal, binding,
                     [command = std::move(command)] { platform::runCommand(command); });
    return true;
}

} // namespace

bool onClick(frmEditor& editor, const QString& itemName, std::function<void()> command) {
    return bind(editor.menuItem(itemName), &QAction::triggered, kClickBinding, "menu item", itemName,
                std::move(command));
}

bool onOpen(frmEditor& editor, const QString& menuName, std::function<void()> command) {
    return bind(editor.menu(menuName), &QMenu::aboutToShow, kOpenBinding, "menu", menuName,
                std::move(command));
}

int clickBindings(const QAction& item) {
    return bindings(item, kClickBinding);
}
int openBindings(const QMenu& menu) {
    return bindings(menu, kOpenBinding);
}

} // namespace app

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

QObject* newBinding(QObject& item, const QString& kind) {
    auto* binding = new QObject(&item);
    binding->setObjectName(kind);
    return binding;
}

int bindings(const QObject& item, const QString& kind) {
    return static_cast<int>(item.findChildren<QObject*>(kind, Qt::FindDirectChildrenOnly).size());
}

void reportUnknown(const char* what, const QString& name) {
    qCritical("Zendry: no %s named \"%s\" to bind a command to", what, qUtf8Printable(name));
}

} // namespace

bool onClick(frmEditor& editor, const QString& itemName, std::function<void()> command) {
    QAction* action = editor.menuItem(itemName);
    if (!action) {
        reportUnknown("menu item", itemName);
        return false;
    }
    QObject::connect(action, &QAction::triggered, newBinding(*action, kClickBinding),
                     [command = std::move(command)] { platform::runCommand(command); });
    return true;
}

bool onOpen(frmEditor& editor, const QString& menuName, std::function<void()> command) {
    QMenu* menu = editor.menu(menuName);
    if (!menu) {
        reportUnknown("menu", menuName);
        return false;
    }
    QObject::connect(menu, &QMenu::aboutToShow, newBinding(*menu, kOpenBinding),
                     [command = std::move(command)] { platform::runCommand(command); });
    return true;
}

int clickBindings(const QAction& item) {
    return bindings(item, kClickBinding);
}
int openBindings(const QMenu& menu) {
    return bindings(menu, kOpenBinding);
}

} // namespace app

#include "app/CommandDispatch.h"

#include "app/frmEditor.h"
#include "platform/runtime/ErrorModes.h"

#include <QAction>

namespace app {

void onClick(frmEditor& editor, const QString& itemName, std::function<void()> command) {
    QAction* action = editor.menuItem(itemName);
    Q_ASSERT_X(action, "onClick", qPrintable(itemName));
    if (!action)
        return;
    QObject::connect(action, &QAction::triggered, &editor,
                     [command = std::move(command)] { platform::runCommand(command); });
}

} // namespace app

#include "find/FindDialogOwner.h"

#include "app/frmEditor.h"
#include "find/frmFind.h"

#include <QEvent>

namespace find {

FindDialogOwner::FindDialogOwner(app::frmEditor& editor) : QObject(&editor), editor_(editor) {
    setObjectName(QStringLiteral("frmFindOwner"));
    editor.installEventFilter(this);
}

FindDialogOwner::~FindDialogOwner() {
    delete dialog_.data();
}

frmFind& FindDialogOwner::touch() {
    if (!dialog_) {
        dialog_ = new frmFind(editor_.findState, editor_.txtEdit());
        // Unloading deletes the dialog later; from now on it counts as not loaded.
        connect(dialog_, &frmFind::unloaded, this, [this] { dialog_ = nullptr; });
    }
    return *dialog_;
}

// Ending the program unloads the dialog with every other window.
bool FindDialogOwner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &editor_ && event->type() == QEvent::Close && dialog_)
        dialog_->close();
    return QObject::eventFilter(watched, event);
}

frmFind* LoadedFindDialog(const app::frmEditor& editor) {
    const auto* owner = editor.findChild<FindDialogOwner*>(QString(), Qt::FindDirectChildrenOnly);
    return owner ? owner->loaded() : nullptr;
}

} // namespace find

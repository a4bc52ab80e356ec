#include "find/FindDialogOwner.h"

#include "find/frmFind.h"

#include <QEvent>

namespace find {

FindDialogOwner::FindDialogOwner(QObject& editorWindow, FindState& state, platform::RichTextBox& txtEdit)
    : QObject(&editorWindow), editorWindow_(editorWindow), state_(state), txtEdit_(txtEdit) {
    setObjectName(QStringLiteral("frmFindOwner"));
    editorWindow.installEventFilter(this);
}

FindDialogOwner::~FindDialogOwner() {
    delete dialog_.data();
}

frmFind& FindDialogOwner::touch() {
    if (!dialog_) {
        dialog_ = new frmFind(state_, txtEdit_);
        // Unloading deletes the dialog later; from now on it counts as not loaded.
        connect(dialog_, &frmFind::unloaded, this, [this] { dialog_ = nullptr; });
    }
    return *dialog_;
}

// Ending the program unloads the dialog with every other window.
bool FindDialogOwner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &editorWindow_ && event->type() == QEvent::Close && dialog_)
        dialog_->close();
    return QObject::eventFilter(watched, event);
}

frmFind* LoadedFindDialog(const QObject& editorWindow) {
    const auto* owner = editorWindow.findChild<FindDialogOwner*>(QString(), Qt::FindDirectChildrenOnly);
    return owner ? owner->loaded() : nullptr;
}

} // namespace find

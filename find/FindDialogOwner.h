#pragma once

// Owns the find dialog on behalf of the editor window: loads it on first touch, unloads it when the editor
// closes and destroys it with the editor. The dialog is parentless, so Qt would do neither by itself.

#include "find/frmFind.h"

#include <QObject>
#include <QPointer>

namespace find {

class FindDialogOwner : public QObject {
    Q_OBJECT
public:
    // A child of editorWindow, whose close unloads the dialog; the dialog searches txtEdit with state.
    FindDialogOwner(QObject& editorWindow, FindState& state, platform::RichTextBox& txtEdit);
    ~FindDialogOwner() override;

    // The loaded dialog, or null while it is not loaded.
    frmFind* loaded() const { return dialog_; }
    // The dialog, loading it (and so running its Load) when it is not loaded.
    frmFind& touch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject& editorWindow_;
    FindState& state_;
    platform::RichTextBox& txtEdit_;
    QPointer<frmFind> dialog_;
};

// The loaded find dialog of the editor window, or null.
frmFind* LoadedFindDialog(const QObject& editorWindow);

} // namespace find

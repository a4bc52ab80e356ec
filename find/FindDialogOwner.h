#pragma once

// Owns the find dialog on behalf of the editor window: loads it on first touch, unloads it when the editor
// closes and destroys it with the editor. The dialog is parentless, so Qt would do neither by itself.

#include <QObject>
#include <QPointer>

namespace app {
class frmEditor;
}

namespace find {

class frmFind;

class FindDialogOwner : public QObject {
    Q_OBJECT
public:
    explicit FindDialogOwner(app::frmEditor& editor);
    ~FindDialogOwner() override;

    // The loaded dialog, or null while it is not loaded.
    frmFind* loaded() const { return dialog_; }
    // The dialog, loading it (and so running its Load) when it is not loaded.
    frmFind& touch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    app::frmEditor& editor_;
    QPointer<frmFind> dialog_;
};

// The editor's loaded find dialog, or null.
frmFind* LoadedFindDialog(const app::frmEditor& editor);

} // namespace find

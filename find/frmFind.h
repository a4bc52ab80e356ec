#pragma once

// The modeless find-and-replace dialog. It lives from its first touch by the Find command until Exit or its
// close box unloads it; its choices outlive it in the find state.

#include "find/FindState.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class RichTextBox;
}

namespace find {

class frmFind : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog (runs its Load) without showing it. Top-level and parentless, so that no window
    // system keeps it above its owner; whoever creates it destroys it.
    frmFind(FindState& state, platform::RichTextBox& txtEdit);

    QLineEdit* Text1() const { return Text1_; }
    QCheckBox* chkCase() const { return chkCase_; }

signals:
    // Exit or the close box: the dialog is closing and will be deleted.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

public slots:
    // Esc presses the Exit button.
    void reject() override;

private:
    void buildControls();
    void Form_Load();
    void Text1_Change();
    void cmdFind_Click();
    void Command2_Click();
    void cmdcancel_Click();
    void chkCase_Click();
    void optDirection_Click(int index);
    void RunFindSteps();

    FindState& state_;
    platform::RichTextBox& txtEdit_;

    QLabel* Label1_;
    QLineEdit* Text1_;
    QGroupBox* Frame1_;
    QRadioButton* optDirection_[2];
    QCheckBox* chkCase_;
    QPushButton* cmdFind_;
    QPushButton* cmdcancel_;
    QLabel* Label2_;
    QLineEdit* Text2_;
    QPushButton* Command2_;
    QLabel* Label3_;
};

} // namespace find

/*
 * Turns a request's style number into a Qt message box and the pressed button back into the
 * platform's result number. MessageBoxes fills in the title and passes the request to its
 * presenter, which blocks until the box is closed.
 */
#include "platform/runtime/MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {

int QtMessageBoxPresenter::present(const MessageBoxRequest& request) {
    // Owned by the active window, so that a box stays above an editor that is kept on top.
    QMessageBox box(parent_ ? parent_ : QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setText(request.prompt);
    // The icon bits are compared as one field, because vbExclamation (48) has the bits of both
    // vbCritical (16) and vbQuestion (32). Style 36 gives 32 here and 4 below: a question icon
    // with Yes and No.
    switch (request.style & 0x70) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    switch (request.style & 0x7) {
    case vbOKCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case vbYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return vbCancel;
    case QMessageBox::Yes:
        return vbYes;
    case QMessageBox::No:
        return vbNo;
    default:
        return vbOK;
    }
}

MessageBoxes::MessageBoxes(std::shared_ptr<MessageBoxPresenter> presenter)
    : presenter_(std::move(presenter)) {}

int MessageBoxes::MsgBox(const QString& prompt, int style, const QString& title) {
    MessageBoxRequest request{prompt, style, title.isEmpty() ? kApplicationTitle : title};
    // Without a presenter nothing is shown and the answer is vbOK, even for a vbYesNo style.
    return presenter_ ? presenter_->present(request) : vbOK;
}

} // namespace platform

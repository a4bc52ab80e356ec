#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace platform {

// Button and icon bits of a message box, as the platform numbers them.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbYesNo = 4,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
};

// What a message box returns.
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

inline const QString kApplicationTitle = QStringLiteral("Zendry");

struct MessageBoxRequest {
    QString prompt;
    int style = vbOKOnly;
    QString title; // already defaulted to the application title
};

// Shows a message box and returns the button pressed. The program's presenter uses Qt; tests record.
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    virtual int present(const MessageBoxRequest& request) = 0;
};

class QtMessageBoxPresenter : public MessageBoxPresenter {
public:
    explicit QtMessageBoxPresenter(QWidget* parent = nullptr) : parent_(parent) {}
    int present(const MessageBoxRequest& request) override;

private:
    QWidget* parent_;
};

// The modal message box the commands call. A box without a title of its own carries the application title.
class MessageBoxes {
public:
    explicit MessageBoxes(std::shared_ptr<MessageBoxPresenter> presenter);
    int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

private:
    std::shared_ptr<MessageBoxPresenter> presenter_;
};

} // namespace platform

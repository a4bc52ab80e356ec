#pragma once

// The one shared dialog object behind every file, font and colour dialog. Its properties keep their last
// value from one use to the next, whichever command set them. Showing goes through a presenter.

#include "platform/runtime/OleColor.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace platform {

enum class DialogKind { Open, Save, Font, Color };

class CommonDialog;

// Shows one dialog over the shared state. On OK it writes the result into the dialog (FileName, Color or the
// font properties) and returns true; on cancel it changes nothing and returns false.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    virtual bool present(DialogKind kind, CommonDialog& dialog) = 0;
};

class QtDialogPresenter : public DialogPresenter {
public:
    explicit QtDialogPresenter(QWidget* parent = nullptr) : parent_(parent) {}
    bool present(DialogKind kind, CommonDialog& dialog) override;

private:
    QWidget* parent_;
};

class CommonDialog {
public:
    explicit CommonDialog(std::shared_ptr<DialogPresenter> presenter);

    QString Filter;
    int FilterIndex = 0;
    QString FileName;
    QString InitDir = QStringLiteral("c:\\");
    QString DialogTitle = QStringLiteral("Where do you want to go today?");
    int Flags = 0;
    bool CancelError = false;
    OleColor Color = 0;
    QString FontName = QStringLiteral("Arial");
    float FontSize = 9.0f;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderline = false;
    bool FontStrikethru = false;

    // Each returns true on OK; on cancel it returns false while CancelError is off and raises failure 32755
    // while it is on. Callers that must tell a cancel from OK use the result.
    bool ShowOpen();
    bool ShowSave();
    bool ShowFont();
    bool ShowColor();

    // Filter in Qt's form: one "Description (patterns)" entry per pair; "*.*" matches every file.
    QStringList qtFilters() const;
    // The folder the file dialogs open in: InitDir where it exists, else the home folder.
    QString startFolder() const;

private:
    bool show(DialogKind kind);

    std::shared_ptr<DialogPresenter> presenter_;
};

} // namespace platform

#pragma once

// The editor window: the program's start-up window, holding the editor control, the shared dialog, the menu
// tree and the state each subsystem owns.

#include "app/EditorServices.h"
#include "documents/DocumentSession.h"
#include "find/FindState.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/CommonDialog.h"
#include "platform/runtime/FormWindow.h"
#include "platform/runtime/MessageBox.h"
#include "print/PrintState.h"
#include "settings/RegistryStore.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace app {

class frmEditor : public QMainWindow {
    Q_OBJECT
public:
    explicit frmEditor(EditorServices services, QWidget* parent = nullptr);
    ~frmEditor() override;

    // The start-up sequence (the window's load).
    void Load();
    // Fits the editor control into the interior with the right gutter; the whole of the resize handler.
    void FitEditor();
    // The exit sequence of the three Exit items.
    void ExitProgram();

    // Recent files: loads the list at start, pushes the current file.
    void ZmenU();
    void upDmenus();

    // Printing (print/PrintRTF.h): the printer's line layout on the control, and the whole document printed.
    std::int32_t WYSIWYG_RTF(platform::RichTextBox& RTF, std::int32_t LeftMarginWidth,
                             std::int32_t RightMarginWidth);
    void PrintRTF(platform::RichTextBox& RTF, std::int32_t LeftMarginWidth, double TopMarginHeight,
                  double RightMarginWidth, double BottomMarginHeight);

    platform::RichTextBox& txtEdit() { return *txtEdit_; }
    platform::CommonDialog& CMDialog1() { return CMDialog1_; }
    platform::FormWindow& form() { return form_; }
    settings::RegistryStore& settingsStore() { return store_; }
    documents::DocumentSession& documentSession() { return session_; }
    platform::MessageBoxes& messageBoxes() { return messageBoxes_; }
    const EditorServices& services() const { return services_; }
    // The right gutter between the wrap margin and the editor's right edge, in twips.
    int Label1Width() const { return kLabel1Width; }

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    // A menu item or submenu by its name.
    QAction* menuItem(const QString& name) const;
    QMenu* menu(const QString& name) const;

    // State owned by the subsystems; only their code writes it. The document's own is at the end.
    find::FindState findState;
    print::PrintState printState;
    int PlacementValue = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kLabel1Width = 465;
    // The interior's minimum, in twips.
    static constexpr int kMinimumWidth = 1800;
    static constexpr int kMinimumHeight = 600;

    void unloadOtherWindows();

    EditorServices services_;
    platform::MessageBoxes messageBoxes_;
    settings::RegistryStore store_;
    QWidget* interior_;
    std::unique_ptr<platform::RichTextBox> txtEdit_;
    QLabel* Label1_;
    platform::CommonDialog CMDialog1_;
    platform::FormWindow form_;
    QString caption_;
    QHash<QString, QPointer<QAction>> menuItems_;
    bool ending_ = false;
    // Made over the collaborators above, so declared after them.
    documents::DocumentSession session_;

public:
    // CurrentFile and the form of its file, held by the document session.
    documents::DocumentState& document;
};

} // namespace app

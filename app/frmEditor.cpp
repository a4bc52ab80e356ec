/*
 * Builds the editor window, runs its start-up and its ending, and forwards document and print
 * calls to the functions that do the work. The constructor creates the text control, the session
 * and the menu tree, then binds the commands by item name. Load restores the stored settings in a
 * set order, with a guard around each step. A resize of the inner area refits the text control.
 * ExitProgram and an ordinary close both lead to closeEvent, where the placement is saved and the
 * program ended.
 */
#include "app/frmEditor.h"

#include "app/EditMenuBindings.h"
#include "app/EditorSettings.h"
#include "app/FileMenuBindings.h"
#include "app/MenuCommands.h"
#include "app/MenuTree.h"
#include "app/WindowHook.h"
#include "documents/RecentFiles.h"
#include "documents/WindowTitle.h"
#include "platform/runtime/ErrorModes.h"
#include "platform/runtime/Twips.h"
#include "print/PrintRTF.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>

namespace app {

using platform::skipOnError;

// The initializers build on one another: the presenters come from services_ after the move, and
// session_ is given the text control, the dialog, the store and the message boxes. Members are
// initialized in the order of their declaration, so the class must declare them in a matching
// sequence.
frmEditor::frmEditor(EditorServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)), messageBoxes_(services_.messageBoxes),
      store_(messageBoxes_), interior_(new QWidget(this)),
      txtEdit_(std::make_unique<platform::RichTextBox>(interior_)), Label1_(new QLabel(interior_)),
      CMDialog1_(services_.dialogs), form_(this, interior_),
      session_({*txtEdit_,
                CMDialog1_,
                store_,
                messageBoxes_,
                {[this] { return caption_; }, [this](const QString& caption) { setCaption(caption); }},
                kLabel1Width}),
      document(session_.document()) {
    setObjectName(QStringLiteral("frmEditor"));
    setCaption(documents::untitledTitle());
    interior_->setObjectName(QStringLiteral("interior"));
    // Without this a plain child widget does not paint its palette's window colour, and the grey
    // set below would not show.
    interior_->setAutoFillBackground(true);
    QPalette grey = interior_->palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    interior_->setPalette(grey);
    setCentralWidget(interior_);
    // Lets eventFilter see the resizes of the inner area, which is the space the text control has
    // to fill.
    interior_->installEventFilter(this);

    txtEdit_->widget()->setObjectName(QStringLiteral("txtEdit"));
    txtEdit_->widget()->move(0, 0);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setGeometry(platform::twipsToPixels(1800, platform::screenDpiX()), 0,
                         platform::twipsToPixels(kLabel1Width, platform::screenDpiX()),
                         platform::twipsToPixels(495, platform::screenDpiY()));
    Label1_->hide();

    // The smallest window that still shows the File menu and a line of text. The window manager keeps the
    // user from going below it, and a stored placement below it is replaced at start.
    setMinimumSize(platform::twipsToPixels(kMinimumWidth, platform::screenDpiX()),
                   platform::twipsToPixels(kMinimumHeight, platform::screenDpiY()));
    // The design client area; start-up always replaces it.
    setGeometry(platform::twipsToPixels(4245, platform::screenDpiX()),
                platform::twipsToPixels(2040, platform::screenDpiY()),
                platform::twipsToPixels(4170, platform::screenDpiX()),
                platform::twipsToPixels(930, platform::screenDpiY()));

    // The tree must stand before the index, the recent slots and the bindings, which all look
    // items up by name.
    buildMenuTree(*this);
    // Every command binds by name; one index saves a search of the whole widget tree for each.
    for (QAction* item : findChildren<QAction*>())
        if (!item->objectName().isEmpty())
            menuItems_.insert(item->objectName(), item);
    // Slots count from 1 and the array from 0, so mnuMRU1 goes into recent[0]. An item that is not
    // found leaves a null entry.
    std::array<QAction*, documents::DocumentSession::kRecentSlots> recent{};
    for (int slot = 1; slot <= documents::DocumentSession::kRecentSlots; ++slot)
        recent[slot - 1] = menuItem(QStringLiteral("mnuMRU%1").arg(slot));
    session_.setRecentSlots(recent);
    bindMenuCommands(*this);
    bindDocumentCommands(*this);
    bindFindCommands(*this);
    bindFormatCommands(*this);
    bindPrintCommands(*this);
    bindSpellCommands(*this);
}

frmEditor::~frmEditor() = default;

// Qt reads "[*]" in a window title as the place of the modified mark and hides it; doubled, it shows as
// written, so a path holding it is shown whole.
void frmEditor::setCaption(const QString& caption) {
    // The caption is kept as given because the window's title can differ from it: a[*]b is handed
    // to Qt as a[*][*]b. The session reads the caption from this member.
    caption_ = caption;
    setWindowTitle(QString(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

QAction* frmEditor::menuItem(const QString& name) const {
    // An unknown name yields null here and falls through to the search of the widget tree, which
    // also finds an action added after the index was filled.
    if (QAction* item = menuItems_.value(name))
        return item;
    return findChild<QAction*>(name);
}
QMenu* frmEditor::menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

// Each step has its own guard, so a failed one is skipped and start-up goes on. The placement is
// restored while the window is hidden, and the editor is fitted after the steps that place and
// show the window.
void frmEditor::Load() {
    skipOnError([&] { form_.Hide(); });
    skipOnError([&] { RestoreWindowPlacement(*this); });
    skipOnError([&] {
        form_.Show();
        form_.Refresh();
    });
    skipOnError([&] {
        // A window whose top is exactly 0 gets the first run's placement, even if that 0 came from
        // the settings.
        if (form_.Top() == 0)
            FirstRunPlacement(*this);
    });
    skipOnError([&] {
        // Start-up makes the window topmost every time, and the two menu items are switched to
        // match, as mnuOnTop_Click does.
        form_.SetTopmost(true);
        if (QAction* item = menuItem(QStringLiteral("mnuOnTopNot")))
            item->setVisible(true);
        if (QAction* item = menuItem(QStringLiteral("mnuOnTop")))
            item->setVisible(false);
    });
    skipOnError([&] { HookSystemMenu(*this); });
    skipOnError([&] { FitEditor(); });
    skipOnError([&] { RestoreMenuVisibility(*this); });
    skipOnError([&] { RestoreEditorFont(*this); });
    skipOnError([&] { ZmenU(); });
    skipOnError([&] {
        // This character is the right-justify mark that the menu bar's style looks for. It is
        // appended to the present text, so a second run of Load would add another.
        if (QAction* item = menuItem(QStringLiteral("mnuExitZ")))
            item->setText(item->text() + QChar(8));
    });
}

void frmEditor::FitEditor() {
    // Separate guards let the height be set even when the width fails. The wrap margin comes last,
    // after the control has taken its new size.
    skipOnError([&] { txtEdit_->setWidth(form_.ScaleWidth()); });
    skipOnError([&] { txtEdit_->setHeight(form_.ScaleHeight()); });
    skipOnError([&] { session_.resetWrapMargin(); });
}

void frmEditor::ZmenU() {
    documents::ZmenU(session_);
}
void frmEditor::upDmenus() {
    documents::upDmenus(session_);
}

std::int32_t frmEditor::WYSIWYG_RTF(platform::RichTextBox& RTF, std::int32_t LeftMarginWidth,
                                    std::int32_t RightMarginWidth) {
    // The window supplies its own print state and printer, so a caller passes just the control and
    // the margins.
    return print::WYSIWYG_RTF(printState, services_.printer, RTF, LeftMarginWidth, RightMarginWidth);
}
void frmEditor::PrintRTF(platform::RichTextBox& RTF, std::int32_t LeftMarginWidth, double TopMarginHeight,
                         double RightMarginWidth, double BottomMarginHeight) {
    print::PrintRTF(printState, services_.printer, RTF, LeftMarginWidth, TopMarginHeight, RightMarginWidth,
                    BottomMarginHeight);
}

bool frmEditor::eventFilter(QObject* watched, QEvent* event) {
    // The resize is observed, not consumed: the event still goes to the base class and on to the
    // widget.
    if (watched == interior_ && event->type() == QEvent::Resize)
        FitEditor();
    return QMainWindow::eventFilter(watched, event);
}

void frmEditor::unloadOtherWindows() {
    // isWindow picks out children that are windows of their own, such as dialogs; embedded
    // controls and hidden windows are left alone.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->isWindow() && child->isVisible())
            child->close();
}

void frmEditor::ExitProgram() {
    // This saves the placement in the window's present state. On a first close, closeEvent saves
    // it again after returning a maximized or minimized window to normal, and that later write
    // stands.
    SaveWindowPlacement(*this);
    close(); // runs the ending sequence, which unloads the rest and ends the program
}

void frmEditor::closeEvent(QCloseEvent* event) {
    if (!ending_) {
        // Set before the other steps, so a close that arrives while they run is merely accepted.
        // Otherwise the placement would be saved and endProgram called a second time.
        ending_ = true;
        skipOnError([&] {
            // Back to normal before saving, so that the bounds written are not those of a
            // maximized or minimized window.
            if (form_.WindowState() != platform::vbNormal)
                form_.setWindowState(platform::vbNormal);
        });
        SaveWindowPlacement(*this);
        unloadOtherWindows();
        // endProgram may be empty; the window then closes without ending the program.
        if (services_.endProgram)
            services_.endProgram();
    }
    event->accept();
}

} // namespace app

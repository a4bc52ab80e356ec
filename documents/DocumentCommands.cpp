#include "documents/DocumentCommands.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"
#include "documents/DocumentFile.h"
#include "documents/RecentFiles.h"
#include "documents/RtfCommands.h"
#include "platform/runtime/ErrorModes.h"
#include "settings/SettingsLayout.h"

#include <QAction>

namespace documents {

using platform::skipOnError;
using platform::stopOnError;

namespace {

const QString kUntitled = QStringLiteral("Zendry: Untitled");
const QString kFourFilters = QStringLiteral(
    "All Files (*.*)|*.*|Text Files (*.txt)|*.txt|HTML (*.htm*)|*.htm*|Batch Files (*.bat)|*.bat");
const QString kThreeFilters =
    QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|HTML (*.htm*)|*.htm*");

enum class Mode { SkipOnError, StopOnError };

// A step of a command: guarded on its own in skip-on-error mode; in stop-on-error mode a failure passes to
// the guard around the whole command.
template <class Step> void step(Mode mode, Step&& body) {
    if (mode == Mode::SkipOnError)
        skipOnError(std::forward<Step>(body));
    else
        std::forward<Step>(body)();
}

// Open and Open...: the same steps, with their own filter and error mode.
void openTextFile(app::frmEditor& editor, const QString& filter, Mode mode) {
    platform::CommonDialog& dialog = editor.CMDialog1();
    step(mode, [&] {
        dialog.FileName.clear();
        dialog.Filter = filter;
        dialog.FilterIndex = 1;
    });
    step(mode, [&] { dialog.InitDir = settings::ReadStartFolder(editor.settingsStore()); });
    bool chosen = false;
    step(mode, [&] { chosen = dialog.ShowOpen(); });
    if (!chosen || dialog.FileName.isEmpty())
        return;
    const QString path = dialog.FileName;
    bool read = false;
    step(mode, [&] { read = DocumentFile::ReadTextFile(editor, path); });
    if (!read)
        return;
    editor.document.CurrentFile = path;
    step(mode, [&] { settings::WriteStartFolder(editor.settingsStore(), path); });
    step(mode, [&] { editor.upDmenus(); });
    step(mode, [&] { editor.txtEdit().setRightMargin(editor.txtEdit().Width() - editor.Label1Width()); });
}

void mnuFileItem_Click(app::frmEditor& editor) {
    editor.txtEdit().setText(QString());
    editor.document = DocumentState{};
    editor.setCaption(kUntitled);
}

void mnuOpenZ_Click(app::frmEditor& editor) {
    openTextFile(editor, kFourFilters, Mode::SkipOnError);
}

void mnuFileItemOpen_Click(app::frmEditor& editor) {
    stopOnError([&] { openTextFile(editor, kThreeFilters, Mode::StopOnError); });
}

// A failed write leaves CurrentFile, the title and the recent-files list as they were.
void mnuFileItemSave_Click(app::frmEditor& editor) {
    stopOnError([&] {
        platform::CommonDialog& dialog = editor.CMDialog1();
        dialog.Filter = kFourFilters;
        dialog.FilterIndex = 2;
        if (!dialog.ShowSave())
            return;
        // Takes effect for the next dialog.
        dialog.InitDir = settings::ReadStartFolder(editor.settingsStore());
        const QString path = dialog.FileName;
        if (path.isEmpty() || !DocumentFile::WriteTextFile(editor, path))
            return;
        editor.document.CurrentFile = path;
        editor.upDmenus();
    });
}

// Saves in place unless the document is untitled; a failed write leaves the title and the list as they were.
void mnuSaveZ_Click(app::frmEditor& editor) {
    if (editor.Caption() == kUntitled) {
        mnuFileItemSave_Click(editor);
        return;
    }
    const QString path = editor.document.CurrentFile;
    bool written = false;
    // A document opened or saved as RTF stays RTF.
    skipOnError([&] {
        written = editor.document.isRtf ? DocumentFile::WriteRtfFile(editor, path)
                                        : DocumentFile::WriteTextFile(editor, path);
    });
    if (!written)
        return;
    skipOnError([&] { editor.setCaption(QStringLiteral("Zendry: ") + editor.document.CurrentFile); });
    skipOnError([&] { editor.upDmenus(); });
}

// Reopens the entry without reordering the list, storing a start folder or resetting the wrap margin.
void mnuMRU_Click(app::frmEditor& editor, int slot) {
    const QAction* item = editor.menuItem(QStringLiteral("mnuMRU%1").arg(slot));
    if (!item)
        return;
    const QString path = item->text();
    // An entry whose file is RTF reopens as RTF.
    if (DocumentFile::IsRtfFile(path)) {
        DocumentFile::ReadRtfFile(editor, path);
        editor.document.CurrentFile = path;
    } else if (DocumentFile::ReadTextFile(editor, path)) {
        editor.document.CurrentFile = path;
    }
}

} // namespace

void bindCommands(app::frmEditor& editor) {
    app::onClick(editor, QStringLiteral("mnuFileItem"), [&editor] { mnuFileItem_Click(editor); });
    app::onClick(editor, QStringLiteral("mnuOpenZ"), [&editor] { mnuOpenZ_Click(editor); });
    app::onClick(editor, QStringLiteral("mnuFileItemOpen"), [&editor] { mnuFileItemOpen_Click(editor); });
    app::onClick(editor, QStringLiteral("mnuSaveZ"), [&editor] { mnuSaveZ_Click(editor); });
    app::onClick(editor, QStringLiteral("mnuFileItemSave"), [&editor] { mnuFileItemSave_Click(editor); });
    bindRtfCommands(editor);
    for (int slot = 1; slot <= 6; ++slot)
        app::onClick(editor, QStringLiteral("mnuMRU%1").arg(slot),
                     [&editor, slot] { mnuMRU_Click(editor, slot); });
}

} // namespace documents

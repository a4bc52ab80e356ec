#include "documents/RtfCommands.h"

#include "app/CommandDispatch.h"
#include "app/frmEditor.h"
#include "documents/DocumentFile.h"
#include "platform/runtime/ErrorModes.h"

namespace documents {

using platform::skipOnError;
using platform::stopOnError;

namespace {

const QString kRtfFilter = QStringLiteral("All Files (*.*)|*.*|Rich Text Format (*.rtf)|*.rtf|");

// FileName and InitDir stay as the shared dialog holds them. A file the control cannot load as RTF ends the
// command with everything as it was.
void mnuRTFopen_Click(app::frmEditor& editor) {
    stopOnError([&] {
        platform::CommonDialog& dialog = editor.CMDialog1();
        dialog.Filter = kRtfFilter;
        dialog.FilterIndex = 2;
        if (!dialog.ShowOpen() || dialog.FileName.isEmpty())
            return;
        const QString path = dialog.FileName;
        DocumentFile::ReadRtfFile(editor, path);
        editor.document.CurrentFile = path;
        editor.upDmenus();
        editor.txtEdit().setRightMargin(editor.txtEdit().Width() - editor.Label1Width());
    });
}

// A failed write is reported and leaves CurrentFile, the title and the recent-files list as they were.
void mnuRTFsave_Click(app::frmEditor& editor) {
    platform::CommonDialog& dialog = editor.CMDialog1();
    bool chosen = false;
    skipOnError([&] {
        dialog.Filter = kRtfFilter;
        dialog.FilterIndex = 2;
    });
    skipOnError([&] { chosen = dialog.ShowSave(); });
    if (!chosen || dialog.FileName.isEmpty())
        return;
    const QString path = dialog.FileName;
    bool written = false;
    skipOnError([&] { written = DocumentFile::WriteRtfFile(editor, path); });
    if (!written)
        return;
    editor.document.CurrentFile = path;
    skipOnError([&] { editor.setCaption(QStringLiteral("Zendry: ") + editor.document.CurrentFile); });
    skipOnError([&] { editor.upDmenus(); });
}

} // namespace

void bindRtfCommands(app::frmEditor& editor) {
    app::onClick(editor, QStringLiteral("mnuRTFopen"), [&editor] { mnuRTFopen_Click(editor); });
    app::onClick(editor, QStringLiteral("mnuRTFsave"), [&editor] { mnuRTFsave_Click(editor); });
}

} // namespace documents

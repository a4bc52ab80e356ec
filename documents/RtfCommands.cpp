#include "documents/RtfCommands.h"

#include "documents/DocumentFile.h"
#include "documents/DocumentSession.h"
#include "documents/RecentFiles.h"
#include "documents/WindowTitle.h"
#include "platform/runtime/CommonDialog.h"
#include "platform/runtime/ErrorModes.h"

namespace documents {

using platform::skipOnError;
using platform::stopOnError;

namespace {

const QString kRtfFilter = QStringLiteral("All Files (*.*)|*.*|Rich Text Format (*.rtf)|*.rtf|");

} // namespace

// FileName and InitDir stay as the shared dialog holds them. A file the control cannot load as RTF ends the
// command with everything as it was.
void mnuRTFopen_Click(DocumentSession& session) {
    stopOnError([&] {
        platform::CommonDialog& dialog = session.dialog();
        dialog.Filter = kRtfFilter;
        dialog.FilterIndex = 2;
        if (!dialog.ShowOpen() || dialog.FileName.isEmpty())
            return;
        const QString path = dialog.FileName;
        DocumentFile::ReadRtfFile(session, path);
        session.document().CurrentFile = path;
        upDmenus(session);
        session.resetWrapMargin();
    });
}

// A failed write is reported and leaves CurrentFile, the title and the recent-files list as they were.
void mnuRTFsave_Click(DocumentSession& session) {
    platform::CommonDialog& dialog = session.dialog();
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
    skipOnError([&] { written = DocumentFile::WriteRtfFile(session, path); });
    if (!written)
        return;
    session.document().CurrentFile = path;
    skipOnError([&] { session.setCaption(fileTitle(session.document().CurrentFile)); });
    skipOnError([&] { upDmenus(session); });
}

} // namespace documents

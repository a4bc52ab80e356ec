#include "documents/DocumentCommands.h"

#include "documents/DocumentFile.h"
#include "documents/DocumentSession.h"
#include "documents/RecentFiles.h"
#include "documents/WindowTitle.h"
#include "platform/richtext/RichTextBox.h"
#include "platform/runtime/CommonDialog.h"
#include "platform/runtime/ErrorModes.h"
#include "settings/SettingsLayout.h"

#include <QAction>

namespace documents {

using platform::skipOnError;
using platform::stopOnError;

namespace {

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
void openTextFile(DocumentSession& session, const QString& filter, Mode mode) {
    platform::CommonDialog& dialog = session.dialog();
    step(mode, [&] {
        dialog.FileName.clear();
        dialog.Filter = filter;
        dialog.FilterIndex = 1;
    });
    step(mode, [&] { dialog.InitDir = settings::ReadStartFolder(session.settingsStore()); });
    bool chosen = false;
    step(mode, [&] { chosen = dialog.ShowOpen(); });
    if (!chosen || dialog.FileName.isEmpty())
        return;
    const QString path = dialog.FileName;
    bool read = false;
    step(mode, [&] { read = DocumentFile::ReadTextFile(session, path); });
    if (!read)
        return;
    session.document().CurrentFile = path;
    step(mode, [&] { settings::WriteStartFolder(session.settingsStore(), path); });
    step(mode, [&] { upDmenus(session); });
    step(mode, [&] { session.resetWrapMargin(); });
}

} // namespace

void mnuFileItem_Click(DocumentSession& session) {
    session.control().setText(QString());
    session.document() = DocumentState{};
    session.setCaption(untitledTitle());
}

void mnuOpenZ_Click(DocumentSession& session) {
    openTextFile(session, kFourFilters, Mode::SkipOnError);
}

void mnuFileItemOpen_Click(DocumentSession& session) {
    stopOnError([&] { openTextFile(session, kThreeFilters, Mode::StopOnError); });
}

// A failed write leaves CurrentFile, the title and the recent-files list as they were.
void mnuFileItemSave_Click(DocumentSession& session) {
    stopOnError([&] {
        platform::CommonDialog& dialog = session.dialog();
        dialog.Filter = kFourFilters;
        dialog.FilterIndex = 2;
        if (!dialog.ShowSave())
            return;
        // Takes effect for the next dialog.
        dialog.InitDir = settings::ReadStartFolder(session.settingsStore());
        const QString path = dialog.FileName;
        if (path.isEmpty() || !DocumentFile::WriteTextFile(session, path))
            return;
        session.document().CurrentFile = path;
        upDmenus(session);
    });
}

// Saves in place unless the document is untitled; a failed write leaves the title and the list as they were.
void mnuSaveZ_Click(DocumentSession& session) {
    if (session.Caption() == untitledTitle()) {
        mnuFileItemSave_Click(session);
        return;
    }
    const QString path = session.document().CurrentFile;
    bool written = false;
    // A document opened or saved as RTF stays RTF.
    skipOnError([&] {
        written = session.document().isRtf ? DocumentFile::WriteRtfFile(session, path)
                                           : DocumentFile::WriteTextFile(session, path);
    });
    if (!written)
        return;
    skipOnError([&] { session.setCaption(fileTitle(session.document().CurrentFile)); });
    skipOnError([&] { upDmenus(session); });
}

// Reopens the entry without reordering the list, storing a start folder or resetting the wrap margin.
void mnuMRU_Click(DocumentSession& session, int slot) {
    const QAction* item = session.recentSlot(slot);
    if (!item)
        return;
    const QString path = item->text();
    // An entry whose file is RTF reopens as RTF.
    if (DocumentFile::IsRtfFile(path)) {
        DocumentFile::ReadRtfFile(session, path);
        session.document().CurrentFile = path;
    } else if (DocumentFile::ReadTextFile(session, path)) {
        session.document().CurrentFile = path;
    }
}

} // namespace documents

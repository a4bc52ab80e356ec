#pragma once

// A real editor window whose printer object prints to a PDF file in a folder of the test's own.

#include "PdfText.h"

#include "app/frmEditor.h"
#include "platform/runtime/PrinterTarget.h"
#include "support/ScriptedPresenters.h"
#include "support/TestEnvironment.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace printtest {

class PrintTest : public testsupport::FreshSettings {
public:
    void SetUp() override;
    void TearDown() override { editor_.reset(); }

    QString pdf() const { return folder.filePath(QStringLiteral("out.pdf")); }
    platform::PrinterTarget pdfTarget(const QPageSize& paper = QPageSize(QPageSize::Letter),
                                      const QMarginsF& unprintableTwips = {}) const;
    // A loaded editor printing to target.
    app::frmEditor& start(const platform::PrinterTarget& target);
    app::frmEditor& editor() { return *editor_; }
    platform::RichTextBox& txt() { return editor_->txtEdit(); }
    void print() { editor().menuItem(QStringLiteral("mnuPrint"))->trigger(); }
    // The lines of one printed page in the editor's own font, measured by printing through the editor (its
    // printer must print to pdf()). Replaces the document.
    int linesPerPage();

    QTemporaryDir folder;
    std::shared_ptr<testsupport::RecordingMessageBoxes> boxes =
        std::make_shared<testsupport::RecordingMessageBoxes>();
    std::shared_ptr<testsupport::ScriptedDialogs> dialogs = std::make_shared<testsupport::ScriptedDialogs>();
    std::unique_ptr<app::frmEditor> editor_;
};

// "line1" to "lineN", one to a line, no line end after the last.
QString numberedLines(int count);
// The first word of every line the control shows, in order.
QStringList screenLineStarts(platform::RichTextBox& box);
// Every page's lines, one after the other.
QStringList flatten(const std::vector<std::vector<QString>>& pages);

} // namespace printtest

/*
 * Drives an editor window that prints to a PDF file, and gathers line starts from the screen so a
 * test can hold them against the printed ones. Text and print calls go through the editor that
 * start() creates, so start() has to come first. The free functions at the end need no editor.
 */
#include "PrintFixture.h"

#include "platform/richtext/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace printtest {

void PrintTest::SetUp() {
    FreshSettings::SetUp();
    ASSERT_TRUE(folder.isValid());
}

platform::PrinterTarget PrintTest::pdfTarget(const QPageSize& paper,
                                             const QMarginsF& unprintableTwips) const {
    platform::PrinterTarget target;
    target.pdfFile = pdf();
    target.paper = paper;
    target.unprintableTwips = unprintableTwips;
    return target;
}

app::frmEditor& PrintTest::start(const platform::PrinterTarget& target) {
    app::EditorServices services;
    services.messageBoxes = boxes;
    services.dialogs = dialogs;
    // Ending the program does nothing here, so the test process keeps running.
    services.endProgram = [] {};
    services.printer = target;
    editor_ = std::make_unique<app::frmEditor>(std::move(services));
    editor_->Load();
    return *editor_;
}

int PrintTest::linesPerPage() {
    // The result is a full page only if 400 lines overflow the first one; a document that fits on
    // one page would give its own line count.
    txt().setText(numberedLines(400));
    print();
    const auto pages = pdfLineStarts(pdfWords(pdf()));
    return pages.empty() ? 0 : static_cast<int>(pages.front().size());
}

QString numberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line%1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

QStringList screenLineStarts(platform::RichTextBox& box) {
    QTextDocument* doc = box.document();
    QStringList starts;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        doc->documentLayout()->blockBoundingRect(block); // lays the block out
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            // A line start is an offset into the block: in "one two three" wrapped at offset 8,
            // the second line gives "three". Leading spaces are skipped, and a line without words
            // adds an empty string.
            const QString rest = block.text().mid(layout->lineAt(i).textStart());
            starts << rest.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        }
    }
    return starts;
}

QStringList flatten(const std::vector<std::vector<QString>>& pages) {
    QStringList all;
    for (const auto& page : pages)
        for (const QString& line : page)
            all << line;
    return all;
}

} // namespace printtest

#include "PrintFixture.h"

#include "platform/RichTextBox.h"
#include "print/PrintRTF.h"
#include "print/PrintState.h"

#include <QAction>
#include <QStringList>
#include <QWidget>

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
    services.endProgram = [] {};
    services.printer = target;
    editor_ = std::make_unique<app::frmEditor>(std::move(services));
    editor_->Load();
    return *editor_;
}

QString numberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("line%1").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

int linesPerLetterPage() {
    static const int lines = [] {
        QTemporaryDir scratch;
        QWidget host;
        platform::RichTextBox box(&host);
        box.setText(numberedLines(400));
        platform::PrinterTarget target;
        target.pdfFile = scratch.filePath(QStringLiteral("probe.pdf"));
        print::PrintState state;
        print::PrintRTF(state, target, box, 1440, 1440, 1440, 1440);
        const auto pages = pdfLineStarts(pdfWords(target.pdfFile));
        return pages.empty() ? 0 : static_cast<int>(pages.front().size());
    }();
    return lines;
}

} // namespace printtest

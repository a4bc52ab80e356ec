// Every command that replaces the whole document shows the new one from its start: the caret at 0, nothing
// selected, the view at the top. And a line break inside a paragraph reaches a plain-text file as a line
// end, while RTF keeps it a line break.

#include "DocumentTest.h"

#include "find/DirectionalSearch.h"
#include "find/FindState.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

namespace {

using documentstest::readBytes;
using documentstest::writeBytes;

QByteArray manyLines(const char* first, const char* each, const char* between, const char* last) {
    QByteArray bytes = first;
    for (int i = 0; i < 400; ++i)
        bytes += QByteArray(each) + QByteArray::number(i) + between;
    return bytes + last;
}

class ShownFromTheStart;

struct WholeTextCommand {
    const char* name;
    std::function<void(ShownFromTheStart&)> run;
};

void PrintTo(const WholeTextCommand& c, std::ostream* out) {
    *out << c.name;
}

class ShownFromTheStart : public documentstest::DocumentTest,
                          public ::testing::WithParamInterface<WholeTextCommand> {
public:
    using DocumentTest::dialogs;
    using DocumentTest::file;
    using DocumentTest::open;
    using DocumentTest::trigger;
    using DocumentTest::txt;

protected:
    QScrollBar* scrollBar() { return txt().widget()->verticalScrollBar(); }
};

TEST_P(ShownFromTheStart, CaretAtZeroNothingSelectedViewAtTheTop) {
    writeBytes(file("long.txt"), manyLines("", "find line ", "\n", ""));
    writeBytes(file("long.rtf"), manyLines("{\\rtf1\\ansi ", "find line ", "\\par ", "}"));
    // A long document shown at its end, with the last word selected.
    txt().setText(QString::fromLatin1(manyLines("", "old line ", "\n", "")));
    txt().setSelStart(txt().TextLength() - 3);
    txt().setSelLength(3);
    txt().widget()->ensureCursorVisible();
    ASSERT_GT(scrollBar()->value(), 0);

    GetParam().run(*this);

    EXPECT_EQ(txt().SelStart(), 0);
    EXPECT_EQ(txt().SelLength(), 0);
    EXPECT_EQ(scrollBar()->value(), scrollBar()->minimum());
    // The search a user makes next starts there: down, it finds the first line.
    if (txt().Text().startsWith(QLatin1String("find"))) {
        find::FindState state;
        state.FindText = QStringLiteral("find");
        state.FindDirection = find::DirectionalSearch::Down;
        state.FindRestart = -1;
        EXPECT_EQ(find::DirectionalSearch::FindInDirection(state, txt()), QString());
        EXPECT_EQ(txt().SelStart(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ShownFromTheStart,
                         ::testing::Values(WholeTextCommand{"New", [](auto& t) { t.trigger("mnuFileItem"); }},
                                           WholeTextCommand{"Open",
                                                            [](auto& t) { t.open(t.file("long.txt")); }},
                                           WholeTextCommand{"OpenDialog",
                                                            [](auto& t) {
                                                                t.dialogs->chooseFile(t.file("long.txt"));
                                                                t.trigger("mnuFileItemOpen");
                                                            }},
                                           WholeTextCommand{"RecentFile",
                                                            [](auto& t) {
                                                                t.open(t.file("long.txt"));
                                                                t.txt().setText(QStringLiteral("x\ny"));
                                                                t.txt().setSelStart(3);
                                                                t.trigger("mnuMRU1");
                                                            }},
                                           WholeTextCommand{"OpenRtf",
                                                            [](auto& t) {
                                                                t.dialogs->chooseFile(t.file("long.rtf"));
                                                                t.trigger("mnuRTFopen");
                                                            }}),
                         [](const auto& info) { return std::string(info.param.name); });

using LineBreaks = documentstest::DocumentTest;

// An RTF \line is a line break inside its paragraph: Save As writes it as a line end, not as the three
// bytes of U+2028, and Save As RTF writes it back as \line.
TEST_F(LineBreaks, PlainSaveWritesALineEndAndRtfSaveKeepsTheBreak) {
    writeBytes(file("in.rtf"), "{\\rtf1\\ansi one\\line two\\par three}");
    dialogs->chooseFile(file("in.rtf"));
    trigger("mnuRTFopen");
    ASSERT_EQ(txt().Text(), QStringLiteral("one\r\ntwo\r\nthree"));
    ASSERT_EQ(txt().document()->blockCount(), 2);

    dialogs->chooseFile(file("out.rtf"));
    trigger("mnuRTFsave");
    saveAs(file("out.txt"));

    EXPECT_EQ(readBytes(file("out.txt")), QByteArray("one\ntwo\nthree\n"));
    const QByteArray rtf = readBytes(file("out.rtf"));
    EXPECT_TRUE(rtf.contains("one\\line two")) << rtf.toStdString();
    EXPECT_EQ(txt().document()->blockCount(), 2) << "the document keeps its paragraphs";
}

TEST_F(LineBreaks, AFileWithCrLfLineEndsGetsCrLfForTheBreakToo) {
    writeBytes(file("crlf.txt"), "first\r\nsecond\r\n");
    open(file("crlf.txt"));
    QTextCursor cursor(txt().document());
    cursor.setPosition(2);
    cursor.insertText(QString(QChar(QChar::LineSeparator)));
    save();
    EXPECT_EQ(readBytes(file("crlf.txt")), QByteArray("fi\r\nrst\r\nsecond\r\n"));
}

} // namespace

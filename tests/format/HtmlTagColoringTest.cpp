// Color HTML Tags: the colour of every character after the pass, the selection it leaves, one undo step.

#include "QStringPrinting.h"
#include "platform/runtime/LongWork.h"
#include "support/EditorFixture.h"

#include <QAction>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <functional>

using platform::RichTextBox;
using testsupport::EditorTest;

namespace {

// One letter per character of Text: 'r' red, '.' any other colour; each line end, a line break inside a
// paragraph included, shows as two spaces.
QString redMask(const RichTextBox& box) {
    // The mask comes out as long as Text, so an index into it is a position in Text: every block
    // but the first is preceded by two spaces for its "\r\n", and an empty block adds nothing
    // more. "a<b\r\nc>d" with its tag coloured gives ".rr  rr.", 8 characters.
    const QTextDocument* doc = box.document();
    QString mask;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        if (block != doc->begin())
            mask += QStringLiteral("  ");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const bool red =
                format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().color() == Qt::red;
            // The separator is one character in the fragment but two in Text, so it needs two
            // places here; its own colour does not show in the mask.
            for (const QChar c : it.fragment().text())
                mask += c == QChar::LineSeparator ? QStringLiteral("  ")
                                                  : QString(red ? QLatin1Char('r') : QLatin1Char('.'));
        }
    }
    return mask;
}

struct TagCase {
    const char* name;
    QString text;
    QString mask;
    std::int64_t selStart, selLength; // afterwards; every case starts with (1, 1) selected where it can
    int passes = 1;
    // Runs before every pass but the first. A case that sets it may change the text, so the test
    // then skips the comparison with text.
    std::function<void(RichTextBox&)> betweenPasses = {};
};

// GoogleTest finds this by argument-dependent lookup and shows the parameter by its name in
// messages, not as raw bytes.
void PrintTo(const TagCase& c, std::ostream* out) {
    *out << c.name;
}

class ColorHtmlTags : public EditorTest, public ::testing::WithParamInterface<TagCase> {
protected:
    void colour() { editor().menuItem(QStringLiteral("mnuHTMLcolor"))->trigger(); }
};

TEST_P(ColorHtmlTags, ColoursEachSpanFromItsOpenThroughItsClose) {
    const TagCase& c = GetParam();
    txt().setText(c.text);
    // A text of fewer than two characters cannot hold the selection (1, 1), so EmptyText starts
    // and ends at (0, 0).
    if (c.text.size() >= 2) {
        txt().setSelStart(1);
        txt().setSelLength(1);
    }
    for (int pass = 0; pass < c.passes; ++pass) {
        if (pass > 0 && c.betweenPasses)
            c.betweenPasses(txt());
        colour();
    }
    const QString mask = redMask(txt());
    // Comparing position by position means something only when the lengths agree, so a mismatch
    // ends the test here.
    ASSERT_EQ(mask.size(), txt().TextLength());
    EXPECT_EQ(mask, c.mask);
    // The last coloured span ends up selected, "</b>" at (4, 4) in "<b>x</b> y"; without an open
    // bracket the starting (1, 1) stays.
    EXPECT_EQ(txt().SelStart(), c.selStart);
    EXPECT_EQ(txt().SelLength(), c.selLength);
    if (!c.betweenPasses) {
        EXPECT_EQ(txt().Text(), c.text) << "the text never changes";
    }
}

QString longHtml() {
    QString text;
    // A line has 3 + 5 + 4 + 2 = 14 characters, so the loop stops after 7143 lines at 100002
    // characters, on a whole line.
    while (text.size() < 100000)
        text += QStringLiteral("<p>hello</p>\r\n");
    return text;
}

QString longHtmlMask() {
    return QStringLiteral("rrr.....rrrr  ").repeated(longHtml().size() / 14);
}

// Replacing the selected first character by nothing turns "<b> c" into "b> c". The second pass
// then finds no open bracket, so the red of the first pass has to remain and the caret stays at 0.
void deleteFirstCharacter(RichTextBox& box) {
    box.setSelStart(0);
    box.setSelLength(1);
    box.setSelText(QString());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ColorHtmlTags,
    ::testing::Values(TagCase{"EmptyText", "", "", 0, 0},
                      TagCase{"NoOpen", "plain words", "...........", 1, 1},
                      TagCase{"WordBetweenTwoTags", "<b>word</b>", "rrr....rrrr", 7, 4},
                      TagCase{"CloseAlone", "a > b", ".....", 1, 1},
                      TagCase{"SecondOpenInsideATag", "<a<b>c>d", "rrrrr...", 0, 5},
                      TagCase{"LoneOpenRunsToTheEnd", "x < y and z", "..rrrrrrrrr", 2, 9},
                      TagCase{"FinalLoneOpen", "<i>ab<", "rrr..r", 5, 1},
                      TagCase{"TagsOnSeveralLines", "<p>\r\nhi <br>\r\n", "rrr  ...rrrr  ", 8, 4},
                      TagCase{"TagAcrossALineEnd", "a<b\r\nc>d", ".rr  rr.", 1, 6},
                      TagCase{"LoneOpenBeforeAFinalLineEnd", "a <\r\n", "..r  ", 2, 3},
                      TagCase{"TwiceEqualsOnce", "<b>x</b> y", "rrr.rrrr..", 4, 4, 2},
                      TagCase{"EditedTagStaysRed", "<b> c", "rr..", 0, 0, 2, deleteFirstCharacter},
                      TagCase{"LongTextColouredToItsLastTag", longHtml(), longHtmlMask(),
                              longHtml().size() - 6, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A line break inside a paragraph is a line end of Text, two characters, also for the spans.
TEST_F(EditorTest, ColouringCountsALineBreakAsALineEnd) {
    // Each U+2028 is one character of the document but two of Text: "<i>" begins at document
    // position 8 and at SelStart 10, since two breaks come before it.
    txt().setText(QStringLiteral("a<b\u2028c>d\u2028<i>"));
    editor().menuItem(QStringLiteral("mnuHTMLcolor"))->trigger();
    EXPECT_EQ(redMask(txt()), QStringLiteral(".rr  rr.  rrr"));
    EXPECT_EQ(txt().SelStart(), 10);
    EXPECT_EQ(txt().SelLength(), 3);
    EXPECT_EQ(txt().SelText(), QStringLiteral("<i>"));
}

TEST_F(EditorTest, ColouringIsOneUndoStep) {
    txt().setText(QStringLiteral("<b>x</b>"));
    txt().setSelStart(txt().TextLength());
    QTest::keyClicks(txt().widget(), QStringLiteral(" <i>"));
    editor().menuItem(QStringLiteral("mnuHTMLcolor"))->trigger();
    ASSERT_EQ(redMask(txt()), QStringLiteral("rrr.rrrr.rrr"));

    editor().menuItem(QStringLiteral("mnuUndo"))->trigger();
    EXPECT_EQ(redMask(txt()), QStringLiteral("............"));
    EXPECT_EQ(txt().Text(), QStringLiteral("<b>x</b> <i>")) << "the typing before it is a step of its own";
    editor().menuItem(QStringLiteral("mnuUndo"))->trigger();
    EXPECT_EQ(txt().Text(), QStringLiteral("<b>x</b>"));
}

TEST_F(EditorTest, ColouringKeepsOtherColoursOutsideTheTags) {
    txt().setText(QStringLiteral("<b>blue</b>"));
    txt().setSelStart(3);
    txt().setSelLength(4);
    // The colour value has blue in its high byte and red in its low one: 0xFF0000 is blue, 255 is
    // red.
    txt().setSelColor(0xFF0000);
    editor().menuItem(QStringLiteral("mnuHTMLcolor"))->trigger();
    txt().setSelStart(3);
    txt().setSelLength(4);
    EXPECT_EQ(txt().SelColor(), platform::OleColor{0xFF0000});
    txt().setSelStart(0);
    txt().setSelLength(3);
    EXPECT_EQ(txt().SelColor(), platform::OleColor{255});
}

// Touching tags are coloured together; each keeps its other formatting and the last tag alone is selected.
TEST_F(EditorTest, TouchingTagsKeepTheirFormattingAndSelectTheLastTag) {
    txt().setText(QStringLiteral("x<li><a href>y</a></li>"));
    // Positions 6 to 9 are "a hr", inside the second tag, whose bracket at 5 stays plain.
    // Colouring the run from 1 to 12 must neither spread the bold nor drop it.
    txt().setSelStart(6);
    txt().setSelLength(4);
    txt().setSelBold(true);
    editor().menuItem(QStringLiteral("mnuHTMLcolor"))->trigger();
    EXPECT_EQ(redMask(txt()), QStringLiteral(".rrrrrrrrrrrr.rrrrrrrrr"));
    EXPECT_EQ(txt().SelText(), QStringLiteral("</li>"));
    txt().setSelStart(6);
    txt().setSelLength(4);
    EXPECT_EQ(txt().SelBold(), platform::Tristate(true));
    txt().setSelStart(1);
    txt().setSelLength(5);
    EXPECT_EQ(txt().SelBold(), platform::Tristate(false));
}

// A long pass paints between its batches of tags, and is still one undo step.
TEST_F(EditorTest, ALongPassShowsProgressAndIsOneUndoStep) {
    const QString text = QStringLiteral("<i> x ").repeated(40000);
    txt().setText(text);
    const platform::LongWork::Timing saved = platform::LongWork::timing();
    // The timing is shared by the whole process, so it is put back below; an ASSERT in between
    // would leave the test early and keep the zeros for later tests.
    platform::LongWork::setTiming({0, 0, 0});
    QString midway;
    QTimer watch;
    // The timer fires only when events are processed, and it runs only around the trigger() call,
    // so a title caught here was showing during the pass. The first one caught is kept.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (midway.isEmpty())
            midway = editor().windowTitle();
    });
    watch.start(0);
    editor().menuItem(QStringLiteral("mnuHTMLcolor"))->trigger();
    watch.stop();
    platform::LongWork::setTiming(saved);
    EXPECT_TRUE(midway.startsWith(QStringLiteral("Coloring "))) << midway.toStdString();
    EXPECT_EQ(editor().windowTitle(), editor().Caption());
    EXPECT_EQ(redMask(txt()), QStringLiteral("rrr...").repeated(40000));

    editor().menuItem(QStringLiteral("mnuUndo"))->trigger();
    EXPECT_EQ(redMask(txt()), QString(text.size(), QLatin1Char('.')));
}

} // namespace

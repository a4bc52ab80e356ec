// Long paragraphs, laid out in pieces, against Qt's layout of the same paragraph whole: the same lines
// wherever the view jumps, after edits, with formats, scripts and words longer than a line; and only what
// is shown is laid out.
#include "LayoutFixture.h"

#include <QImage>
#include <QInputMethodQueryEvent>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using layouttest::EditorPair;
using Lines = std::vector<std::pair<int, int>>;

// Words of many lengths; an extra piece of text every so often.
QString words(int chars, unsigned seed, const QString& every = QString(), int period = 0) {
    static const char* const list[] = {"the",    "editor", "keeps", "every",     "line",   "of",
                                       "text",   "while",  "a",     "paragraph", "wraps",  "at",
                                       "margin", "quick",  "brown", "foxes",     "jump",   "over",
                                       "lazy",   "dogs",   "Type",  "AVATAR",    "office", "fish"};
    QString text;
    for (int n = 1; text.size() < chars; ++n) {
        seed = seed * 1103515245u + 12345u;
        text += QLatin1String(list[(seed >> 16) % 24]);
        text += period && n % period == 0 ? every : QStringLiteral(" ");
    }
    text.truncate(chars);
    return text;
}

struct Paragraph {
    const char* name;
    std::function<void(QTextCursor&)> write;
};

void PrintTo(const Paragraph& p, std::ostream* os) {
    *os << p.name;
}

QTextCharFormat sized(qreal points, bool bold = false) {
    QTextCharFormat f;
    f.setFontPointSize(points);
    if (bold)
        f.setFontWeight(QFont::Bold);
    return f;
}

const Paragraph kParagraphs[] = {
    {"Words", [](QTextCursor& c) { c.insertText(words(200000, 2)); }},
    {"AccentsScriptsAndTabs",
     [](QTextCursor& c) {
         c.insertText(words(120000, 3,
                            QStringLiteral(" caf\u00e9 \u03b1\u03b2\u03b3 \u05e9\u05dc\u05d5\u05dd\t"), 37));
     }},
    {"WordsLongerThanALine",
     [](QTextCursor& c) {
         c.insertText(words(120000, 4,
                            QStringLiteral(" ") + QString(300, QLatin1Char('w')) + QStringLiteral(" "), 50));
     }},
    {"LineSeparators",
     [](QTextCursor& c) { c.insertText(words(120000, 5, QString(QChar::LineSeparator), 61)); }},
    {"ManyFormats",
     [](QTextCursor& c) {
         unsigned seed = 6;
         while (c.position() < 100000) {
             seed = seed * 1103515245u + 12345u;
             c.insertText(words(10 + static_cast<int>((seed >> 16) % 70), seed) + QStringLiteral(" "),
                          sized(7 + (seed >> 20) % 12, (seed >> 24) % 3 == 0));
         }
     }},
    // Qt draws a tab in a justified line where the justification of the lines before it puts it: a piece
    // does not know those lines, so justified text here has no tabs.
    {"Justified",
     [](QTextCursor& c) {
         QTextBlockFormat justified;
         justified.setAlignment(Qt::AlignJustify);
         c.setBlockFormat(justified);
         c.insertText(words(100000, 8, QStringLiteral(",  "), 40));
     }},
    // Lines from different places never meet in it: its line starts are found from the start.
    {"RepeatingText",
     [](QTextCursor& c) {
         c.insertText(QStringLiteral("the quick brown fox jumps over the lazy dog again ").repeated(2400));
     }},
    {"LongRunsBetweenFormats",
     [](QTextCursor& c) {
         for (int i = 0; i < 12; ++i) {
             c.insertText(words(9000, 7 + i) + QStringLiteral(" "), QTextCharFormat());
             c.insertText(QStringLiteral("bold words "), sized(9, true));
         }
     }},
};

class LongParagraphs : public ::testing::TestWithParam<Paragraph> {
protected:
    static void SetUpTestSuite() { platform::BlockLayout::setLongParagraphChars(2000); }
    static void TearDownTestSuite() { platform::BlockLayout::setLongParagraphChars(1 << 15); }

    void SetUp() override {
        pair.edit([](QTextEdit& edit) {
            QTextCursor c(edit.document());
            c.beginEditBlock();
            GetParam().write(c);
            c.endEditBlock();
            edit.moveCursor(QTextCursor::Start);
        });
        ASSERT_TRUE(pair.layout->isLong(pair.ours.document()->firstBlock()));
    }

    QTextBlock ours() const { return pair.ours.document()->firstBlock(); }
    Lines theirs() const { return layouttest::qtLinesOf(pair.theirs.document()->firstBlock()); }

    // Every line laid out now, wherever it is, is one of Qt's.
    void expectOnlyQtsLines() {
        const Lines shown = pair.layout->laidOutLinesOf(ours());
        const Lines qt = theirs();
        ASSERT_FALSE(shown.empty());
        for (const auto& line : shown)
            ASSERT_TRUE(std::binary_search(qt.begin(), qt.end(), line))
                << "line at " << line.first << " of " << line.second;
    }

    void caretTo(int position) {
        pair.edit([position](QTextEdit& edit) {
            QTextCursor c(edit.document());
            c.setPosition(std::min(position, edit.document()->characterCount() - 1));
            edit.setTextCursor(c);
        });
        pair.ours.viewport()->repaint();
    }

    EditorPair pair{360, false, QSize(420, 300)};
};

TEST_P(LongParagraphs, JumpedToShowQtsLinesWithoutTheLinesBefore) {
    const int length = ours().length() - 1;
    for (const int at : {length, length * 3 / 4, length / 3, 5000, length / 2 + 77}) {
        SCOPED_TRACE("at " + std::to_string(at));
        caretTo(at);
        expectOnlyQtsLines();
    }
    // Only what was shown is laid out.
    EXPECT_LT(pair.layout->laidOutLinesOf(ours()).size(), theirs().size() / 3);
}

TEST_P(LongParagraphs, BreakIntoQtsLinesFromTheStart) {
    EXPECT_EQ(pair.layout->linesOf(ours()), theirs());
}

TEST_P(LongParagraphs, EditedAnywhereStillBreakAsQtDoes) {
    const int length = ours().length() - 1;
    struct Edit {
        const char* name;
        int at;
        int removed;
        QString inserted;
    };
    const Edit edits[] = {
        {"TypeAWordNearTheEnd", length - 300, 0, QStringLiteral("inserted ")},
        {"DeleteAcrossPieces", length / 2, 9000, QString()},
        {"PasteALongStretch", length / 3, 0, words(20000, 99)},
        {"ReplaceAWordAtTheStart", 2, 5, QStringLiteral("x")},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        caretTo(e.at);
        pair.edit([&e](QTextEdit& edit) {
            QTextCursor c = edit.textCursor();
            c.setPosition(c.position() + e.removed, QTextCursor::KeepAnchor);
            c.insertText(e.inserted);
        });
        pair.ours.viewport()->repaint();
        expectOnlyQtsLines();
    }
    EXPECT_EQ(pair.layout->linesOf(ours()), theirs());
}

// Keys as a user presses them: to the end, typing there, back a page.
TEST_P(LongParagraphs, KeysMoveAndTypeAsInQt) {
    for (const auto& [key, modifiers, text] :
         std::vector<std::tuple<Qt::Key, Qt::KeyboardModifiers, const char*>>{
             {Qt::Key_End, Qt::ControlModifier, ""},
             {Qt::Key_A, {}, "a"},
             {Qt::Key_Left, Qt::ControlModifier, ""},
             {Qt::Key_Up, {}, ""},
             {Qt::Key_Home, {}, ""},
             {Qt::Key_Delete, {}, ""},
             {Qt::Key_PageUp, {}, ""},
             {Qt::Key_End, Qt::ShiftModifier, ""},
             {Qt::Key_Backspace, {}, ""},
             {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, ""},
             {Qt::Key_Left, Qt::ShiftModifier, ""},
             {Qt::Key_Delete, Qt::ControlModifier, ""},
             {Qt::Key_Backspace, Qt::ControlModifier, ""},
             {Qt::Key_Down, Qt::ShiftModifier, ""},
             {Qt::Key_PageDown, {}, ""},
             {Qt::Key_K, Qt::ControlModifier, ""},
             {Qt::Key_Right, {}, ""},
             {Qt::Key_Home, Qt::ControlModifier, ""},
             {Qt::Key_PageDown, Qt::ShiftModifier, ""}}) {
        SCOPED_TRACE(std::to_string(key));
        pair.edit(
            [key = key, modifiers = modifiers](QTextEdit& edit) { QTest::keyClick(&edit, key, modifiers); });
        EXPECT_EQ(pair.ours.textCursor().position(), pair.theirs.textCursor().position());
        EXPECT_EQ(pair.ours.textCursor().anchor(), pair.theirs.textCursor().anchor());
        ASSERT_EQ(pair.ours.toPlainText(), pair.theirs.toPlainText());
        expectOnlyQtsLines();
    }
}

// Scrolling up half a page at a time from the end into pieces not laid out yet: what is shown moves by the
// scroll alone (the
// view makes up for pieces above it that came out taller or shorter than estimated).
TEST_P(LongParagraphs, ScrollingUpKeepsTheShownLinesStill) {
    QScrollBar* bar = pair.ours.verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    const int step = bar->pageStep() / 2;
    int madeUp = 0;
    for (int n = 0; n < 400 && madeUp < 3 && bar->value() >= step; ++n) {
        const QTextCursor shown = pair.ours.cursorForPosition(QPoint(2, 2));
        const QRect before = pair.ours.cursorRect(shown);
        const int value = bar->value();
        bar->setValue(value - step);
        QApplication::processEvents();
        ASSERT_EQ(pair.ours.cursorRect(shown), before.translated(0, step)) << "step " << n;
        madeUp += value - bar->value() != step ? 1 : 0;
    }
    // Some estimate was wrong, or this proves nothing; text that repeats itself is estimated right.
    if (std::string(GetParam().name) != "RepeatingText") {
        EXPECT_GT(madeUp, 0);
    }
    expectOnlyQtsLines();
}

TEST_P(LongParagraphs, DoubleClickSelectsTheWordAsInQt) {
    const int length = ours().length() - 1;
    for (const int at : {length - 40, length / 2}) {
        caretTo(at);
        pair.edit([](QTextEdit& edit) {
            const QPoint point = edit.cursorRect().center() + QPoint(12, 0);
            QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {}, point);
        });
        EXPECT_FALSE(pair.theirs.textCursor().selectedText().isEmpty());
        EXPECT_EQ(pair.ours.textCursor().selectedText(), pair.theirs.textCursor().selectedText());
        EXPECT_EQ(pair.ours.textCursor().anchor(), pair.theirs.textCursor().anchor());
        EXPECT_EQ(pair.ours.textCursor().position(), pair.theirs.textCursor().position());
    }
}

// Laid out in full, the same pixels as Qt's, wherever the view is.
TEST_P(LongParagraphs, PaintQtsPixels) {
    EXPECT_EQ(pair.layout->linesOf(ours()), theirs());
    QApplication::processEvents();
    const auto paint = [](QTextEdit& edit) {
        QImage image(edit.viewport()->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        edit.viewport()->render(&image);
        return image;
    };
    for (const double where : {0.0, 0.37, 0.8, 1.0}) {
        SCOPED_TRACE(where);
        pair.edit([where](QTextEdit& edit) {
            QScrollBar* bar = edit.verticalScrollBar();
            bar->setValue(static_cast<int>(where * bar->maximum()));
        });
        ASSERT_EQ(pair.ours.verticalScrollBar()->value(), pair.theirs.verticalScrollBar()->value());
        EXPECT_TRUE(paint(pair.ours) == paint(pair.theirs));
    }
}

// An input method gets a stretch of a long paragraph around the caret, where Qt would copy it all.
TEST_P(LongParagraphs, InputMethodsGetTheTextAroundTheCaret) {
    caretTo(ours().length() / 2);
    const Qt::InputMethodQueries asked = Qt::ImSurroundingText | Qt::ImCursorPosition | Qt::ImAnchorPosition;
    QInputMethodQueryEvent ours(asked), theirs(asked);
    QApplication::sendEvent(&pair.ours, &ours);
    QApplication::sendEvent(&pair.theirs, &theirs);
    const QString around = ours.value(Qt::ImSurroundingText).toString();
    const int at = ours.value(Qt::ImCursorPosition).toInt();
    EXPECT_LE(around.size(), 4096);
    EXPECT_EQ(ours.value(Qt::ImAnchorPosition).toInt(), at);
    const int theirAt = theirs.value(Qt::ImCursorPosition).toInt();
    EXPECT_EQ(around, theirs.value(Qt::ImSurroundingText).toString().mid(theirAt - at, around.size()));
}

INSTANTIATE_TEST_SUITE_P(Texts, LongParagraphs, ::testing::ValuesIn(kParagraphs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
